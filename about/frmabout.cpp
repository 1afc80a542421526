#include "frmabout.h"

#include "classicedge.h"
#include "formserror.h"
#include "twips.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <array>

namespace suspectra {

namespace {

// The design's places and sizes are in twips.
using forms::twipsRect;
using forms::twipsToPixels;

// "MS Sans Serif", the classic dialog font of the design, is not available
// here: Liberation Sans is the nearest match in shape and width, so the texts
// fill their fixed boxes as they were laid out.
const QString kDialogFontFamily = QStringLiteral("Liberation Sans");
constexpr int kDialogFontPoints = 8;
constexpr int kTitleFontPoints = 12;

const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// The two registry values that name the system information tool, tried in turn.
const QString kToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kToolValue = QStringLiteral("PATH");
const QString kToolFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kToolFolderValue = QStringLiteral("MSINFO");
const QString kToolProgram = QStringLiteral("/MSINFO32.EXE");

constexpr quint32 kValueBufferSize = 1024;

// The separator: the control array Line1. Index 0 is white on the white
// background, so only the grey line of index 1 shows.
struct DesignLine
{
    QPoint from, to; // twips
    QColor colour;
    int width;
};
const std::array<DesignLine, 2> Line1 = {{
    {{105, 2460}, {5654, 2460}, QColor(0xFF, 0xFF, 0xFF), 2},
    {{90, 2445}, {5654, 2445}, QColor(0x80, 0x80, 0x80), 1},
}};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

void paintBlack(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

// The seal icon and the picture, made once for the process and shared by every
// box. Qt caches what it draws from an icon under that icon object's own key,
// so an icon made afresh for each box would add to the cache with each one.
const QIcon &sealIcon()
{
    static const QIcon icon(QStringLiteral(":/about/about.ico"));
    return icon;
}

const QPixmap &pictureMiniature()
{
    static const QPixmap picture(QStringLiteral(":/about/picicon.jpg"));
    return picture;
}

// Closes an open registry key however the routine that opened it is left.
class KeyCloser
{
public:
    KeyCloser(registry::Registry &reg, registry::Key key)
        : m_reg(reg)
        , m_key(key)
    {
    }
    ~KeyCloser() { m_reg.closeKey(m_key); }
    KeyCloser(const KeyCloser &) = delete;
    KeyCloser &operator=(const KeyCloser &) = delete;

private:
    registry::Registry &m_reg;
    registry::Key m_key;
};

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    setFixedSize(picture.size() + QSize(2 * borderWidth, 2 * borderWidth));
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The classic sunken edge: shadow over dark shadow at the top and left,
    // highlight over light at the bottom and right.
    const QColor shadow(0x80, 0x80, 0x80), darkShadow(0x40, 0x40, 0x40);
    const QColor highlight(0xFF, 0xFF, 0xFF), light(0xD4, 0xD0, 0xC8);
    forms::drawEdgeRing(p, rect(), shadow, highlight);
    forms::drawEdgeRing(p, rect().adjusted(1, 1, -1, -1), darkShadow, light);
    p.fillRect(rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth), Qt::white);
    p.drawPixmap(borderWidth, borderWidth, m_picture);
}

frmAbout::frmAbout(const SysInfoServices &services)
    : QDialog(nullptr)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Quibb Suspectra"));
    setWindowIcon(sealIcon());
    // A fixed dialog frame with its close box and system menu, nothing to
    // minimise or maximise. A tool window gets no task-bar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Tool windows do not normally keep the program running; an About box
    // that is still open does.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFixedSize(clientSize());
    move(startPosition());

    // The white background is painted, not set in the palette: the buttons
    // would inherit such a palette, and the style caches the pictures of its
    // buttons under their palette's key, which a palette of each box's own
    // makes new for each box.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(kDialogFontFamily, kDialogFontPoints));

    picIcon = new PictureBox(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPicture(pictureMiniature());
    picIcon->move(twipsToPixels(240), twipsToPixels(240));

    lblTitle = makeLabel(this, "lblTitle", QStringLiteral("Quibb Suspectra"),
                         twipsRect(1920, 240, 3165, 360));
    QFont titleFont(kDialogFontFamily, kTitleFontPoints);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    paintBlack(lblTitle);

    lblVersion = makeLabel(this, "lblVersion", QStringLiteral("Version 1.0"),
                           twipsRect(3120, 600, 2205, 225));

    lblDescription = makeLabel(
        this, "lblDescription",
        QStringLiteral("The Crazy Guessing Game! Try to guess the mystery person the computer "
                       "has selected by choosing attributes from the drop down list and hitting "
                       "the 'guess' button."),
        twipsRect(1920, 1320, 3525, 930));
    paintBlack(lblDescription);

    lblDisclaimer = makeLabel(
        this, "lblDisclaimer",
        QStringLiteral("Copyright \u00A9 Quibb. All rights reserved. This game may not be "
                       "copied, lent or sold without the written permission of Quibb."),
        twipsRect(255, 2730, 3870, 720));
    paintBlack(lblDisclaimer);

    cmdOK = makeButton(this, "cmdOK", QStringLiteral("OK"), twipsRect(4245, 2625, 1260, 345));
    // OK is both the default button (Enter) and the cancel button (Esc, see reject()).
    cmdOK->setDefault(true);
    cmdSysInfo = makeButton(this, "cmdSysInfo", QStringLiteral("&System Info..."),
                            twipsRect(4260, 3075, 1245, 345));

    connect(cmdOK, &QPushButton::clicked, this, [this] { forms::runHandler([this] { cmdOK_Click(); }); });
    connect(cmdSysInfo, &QPushButton::clicked, this,
            [this] { forms::runHandler([this] { cmdSysInfo_Click(); }); });

    setTabOrder(cmdOK, picIcon);
    setTabOrder(picIcon, cmdSysInfo);
    cmdOK->setFocus();
}

frmAbout::~frmAbout() = default;

QPoint frmAbout::startPosition()
{
    return QPoint(twipsToPixels(2340), twipsToPixels(1935));
}

QSize frmAbout::clientSize()
{
    return QSize(twipsToPixels(5730), twipsToPixels(3555));
}

void frmAbout::reject()
{
    // Esc presses the cancel button, which is OK.
    cmdOK->click();
}

void frmAbout::closeEvent(QCloseEvent *event)
{
    // The close box unloads the box like OK does; nothing is asked.
    event->accept();
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    for (const DesignLine &line : Line1) {
        p.setPen(QPen(line.colour, line.width, Qt::SolidLine, Qt::FlatCap));
        const double offset = line.width % 2 ? 0.5 : 0.0; // a 1-pixel line on whole pixels
        p.drawLine(QPointF(twipsToPixels(line.from.x()), twipsToPixels(line.from.y()) + offset),
                   QPointF(twipsToPixels(line.to.x()), twipsToPixels(line.to.y()) + offset));
    }
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    try {
        // Both lookups read the store as one: a press reads the file once. The
        // snapshot ends with this block, before any message shows.
        const registry::Registry::Snapshot snapshot(*m_services.registry);
        QString toolPath;
        if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, kToolKey, kToolValue, toolPath)) {
            // The path is used as the registry gives it, without testing it first.
            if (m_services.starter->start(toolPath))
                return;
        } else if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, kToolFolderKey, kToolFolderValue,
                               toolPath)
                   && isVisiblePlainFile(toolPath + kToolProgram)) {
            if (m_services.starter->start(toolPath + kToolProgram))
                return;
        }
    } catch (...) {
    }
    m_services.messages->showMessage(this, kUnavailable);
}

bool frmAbout::GetKeyValue(registry::Key KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                           QString &KeyVal)
{
    registry::Registry &reg = *m_services.registry;
    registry::Key key = 0;
    // Only reading rights: the routine never writes, and asking for more would
    // shut out a user who may read the keys but not change them.
    if (reg.openKey(KeyRoot, KeyName.toLocal8Bit(), 0, registry::KEY_READ, &key)
        != registry::ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    const KeyCloser closer(reg, key);

    std::array<char, kValueBufferSize> buffer{};
    quint32 count = kValueBufferSize;
    quint32 type = registry::REG_NONE;
    if (reg.queryValue(key, SubKeyRef.toLocal8Bit(), &type, buffer.data(), &count)
        != registry::ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }

    // A text stored with its terminating zero loses it; one stored without it
    // is taken whole. The cut is made on the bytes before they are turned into
    // text, so that it also holds for characters of more than one byte.
    if (count == 0)
        throw forms::FormsError(forms::errors::InvalidArgument,
                                QStringLiteral("Invalid procedure call or argument"));
    const QByteArray value(buffer.data(), int(buffer[count - 1] == '\0' ? count - 1 : count));

    switch (type) {
    case registry::REG_SZ:
        KeyVal = QString::fromLocal8Bit(value);
        break;
    case registry::REG_DWORD: {
        // The bytes from the most significant down, two hex digits each; the
        // result is the "&h" number as text.
        QString digits;
        for (qsizetype i = value.size() - 1; i >= 0; --i)
            digits += QStringLiteral("%1").arg(uchar(value[i]), 2, 16, QLatin1Char('0')).toUpper();
        KeyVal = QStringLiteral("&h") + digits;
        break;
    }
    default:
        break; // KeyVal stays as it came in
    }
    return true;
}

frmAbout *openAboutBox()
{
    auto *box = new frmAbout();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace suspectra
