#pragma once

#include <QMargins>
#include <QWidget>

// A picture that fills its widget inside the given margins, as large as fits, centred and keeping its
// proportions. A picture that cannot be read leaves the widget empty.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    TPictureBox(const QString& FileName, const QMargins& Margins, QWidget* parent = nullptr);
    ~TPictureBox() override;

    // False when the picture could not be read.
    bool HasPicture() const { return FHasPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FFileName;
    QMargins FMargins;
    bool FHasPicture;
};
