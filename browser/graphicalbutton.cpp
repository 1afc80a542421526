#include "graphicalbutton.h"

#include "classicedge.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace suspectra {

namespace {

// The classic three-dimensional edge colours, whatever the face colour.
const QColor kHighlight(255, 255, 255);
const QColor kLight(223, 223, 223);
const QColor kShadow(128, 128, 128);
const QColor kDarkShadow(0, 0, 0);

} // namespace

GraphicalButton::GraphicalButton(const QIcon &picture, const QColor &face, QWidget *parent)
    : QPushButton(parent)
    , m_face(face)
{
    setIcon(picture);
    setIconSize(QSize(32, 32));
    // Enter presses the button that has the focus, as Space does.
    setAutoDefault(true);
}

bool GraphicalButton::showsDefaultFrame() const
{
    // The dark frame marks the button that Enter presses: the one with the
    // focus, or the default button while no other button has it.
    if (hasFocus())
        return true;
    return isDefault() && !qobject_cast<QPushButton *>(QApplication::focusWidget());
}

void GraphicalButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();
    if (showsDefaultFrame()) {
        p.setPen(kDarkShadow);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    p.fillRect(r, m_face);

    const bool down = isDown() || isChecked();
    if (down) {
        forms::drawEdgeRing(p, r, kShadow, kShadow);
    } else {
        forms::drawEdgeRing(p, r, kHighlight, kDarkShadow);
        forms::drawEdgeRing(p, r.adjusted(1, 1, -1, -1), kLight, kShadow);
    }

    // The picture sits in the middle of the button and is pressed in with it.
    // It is nearly as tall as the button: where it is opaque it lies over the
    // edges rather than lose its top and bottom.
    const QSize size = iconSize();
    QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (down)
        at += QPoint(1, 1);
    icon().paint(&p, QRect(at, size), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -3);
        focus.backgroundColor = m_face;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void GraphicalButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    updateSiblings();
}

void GraphicalButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    updateSiblings();
}

void GraphicalButton::updateSiblings()
{
    // Focus moving between buttons moves the default frame too.
    if (QWidget *parent = parentWidget()) {
        for (auto *button : parent->findChildren<GraphicalButton *>(Qt::FindDirectChildrenOnly))
            button->update();
    }
}

ImageControl::ImageControl(const QPixmap &picture, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.hasAlphaChannel());
}

void ImageControl::paintEvent(QPaintEvent *)
{
    // Squeezed into the box with every pixel of the picture counted, not just
    // sampled; kept until the box changes size.
    if (m_stretched.size() != size())
        m_stretched = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(this);
    p.drawPixmap(0, 0, m_stretched);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

} // namespace suspectra
