#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>

class QFrame;
class QPushButton;

// A label that reads as a web link and reports a left click. Its text takes the palette's link colour, or
// the nearest colour of that hue readable on the window colour it stands on.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The about box: the product logo, the version, the brand's web site and mail address.
class TUniAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TUniAboutDlg(QWidget* parent = nullptr);

    // Open "http://" + the site's text, "mailto:" + the mail address's text; raise Exception when the
    // desktop cannot.
    void lbSiteClick();
    void lbWriteClick();

    QLabel* img1 = nullptr;
    QLabel* lblVerCaption = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lblHome = nullptr;
    TLinkLabel* lbSite = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TLinkLabel* lbWrite = nullptr;
    QFrame* Bevel3 = nullptr;
    QPushButton* bnClose = nullptr;

public slots:
    // Escape closes the box as its Close button does, with the result OK.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

// Shows a new about box modally (through ModalRunner) and frees it when it closes.
void ShowAboutBox();

// The product version of a program file, "major.minor.release.build"; "-" when the file carries none.
// Only the running program carries one: the application version (QCoreApplication::applicationVersion),
// of one to four numbers from 0 to 65535 separated by ".", missing parts read as 0.
QString GetFileVersionText(const QString& FileName);
