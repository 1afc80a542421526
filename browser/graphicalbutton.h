#pragma once

#include <QColor>
#include <QPushButton>

namespace suspectra {

// A push button in the graphical style: its face shows a picture on a face
// colour and no caption, inside the raised edges of a classic button.
class GraphicalButton : public QPushButton
{
    Q_OBJECT

public:
    GraphicalButton(const QIcon &picture, const QColor &face, QWidget *parent = nullptr);

    QColor faceColor() const { return m_face; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool showsDefaultFrame() const;
    void updateSiblings();

    QColor m_face;
};

// A picture stretched to fill its box that answers a click, like a link.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(const QPixmap &picture, QWidget *parent = nullptr);

    const QPixmap &picture() const { return m_picture; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_stretched;
    bool m_pressed = false;
};

} // namespace suspectra
