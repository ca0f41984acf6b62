/*
 * Builds the about box as fixed pixel positions on a fixed-size dialog, then FormCreate fills in
 * the program's version, cut to two parts, and swaps in another brand's site and mail address. The
 * two link labels open those addresses through the desktop, each click run inside
 * AppErrors::Guard. GetFileVersionText reads the application version only when asked about the
 * running program itself, and ShowAboutBox runs the box modally and frees it when it closes.
 */
#include "ui/window/UniAbout2.h"

#include "foundation/AppErrors.h"
#include "foundation/xFileUtil.h"
#include "foundation/xUtils.h"
#include "platform/ModalRunner.h"
#include "platform/Pictures.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/dialogs/cmDialog.h"
#include "ui/window/dmHelp2.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

// The link look: a pointing hand, underlined text, and the palette's link colour made readable on
// the window colour.
TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    QFont linkFont = font();
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText,
                         ReadableOn(linkPalette.color(QPalette::Link), linkPalette.color(QPalette::Window)));
    setPalette(linkPalette);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Calls the base handler first. Emits only when the left button is released inside the label,
    // so pressing and dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

namespace {

// Creates, names, places and sizes a label to its text; a label whose text changes later must be
// sized again, as FormCreate does.
template <typename Label>
Label* Place(QWidget* parent, const QString& name, int left, int top, const QString& text) {
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setText(text);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QFrame* Bevel(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // A sunken horizontal line two pixels high.
    line->setGeometry(left, top, width, 2);
    return line;
}

// The logo, its product name (painted with the gradient "word") in the nearest colours readable on the
// ground it is shown on.
QPixmap Logo(const QColor& ground, qreal devicePixelRatio) {
    return Pictures::RenderRecoloured(QStringLiteral(":/images/about_logo.svg"), QSize(243, 39),
                                      devicePixelRatio, QStringLiteral("word"),
                                      [&](const QColor& stop) { return ReadableOn(stop, ground); });
}

void Bold(QLabel* label) {
    QFont boldFont = label->font();
    boldFont.setBold(true);
    label->setFont(boldFont);
    // Sized again because bold text is wider than the width measured for the normal font.
    label->adjustSize();
}

} // namespace

TUniAboutDlg::TUniAboutDlg(QWidget* parent) : QDialog(parent ? parent : MainFormWindow()) {
    // A custom title bar showing only the title, with the default window buttons turned off.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(395, 245);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(8, 8, 243, 39);
    // Rendered at the screen's pixel ratio, so the logo stays sharp on scaled displays, and
    // recoloured against the dialog's own window colour.
    img1->setPixmap(Logo(palette().color(QPalette::Window), devicePixelRatioF()));
    lblVerCaption = Place<QLabel>(this, QStringLiteral("lblVerCaption"), 8, 62, QStringLiteral("Version:"));
    lbVersion = Place<QLabel>(this, QStringLiteral("lbVersion"), 53, 62, QString());
    Bold(lbVersion);
    lblHome = Place<QLabel>(this, QStringLiteral("lblHome"), 8, 81, QStringLiteral("Home:"));
    // The default brand's host; FormCreate replaces it for any other brand.
    lbSite = Place<TLinkLabel>(this, QStringLiteral("lbSite"), 53, 81, QuorbixBrand().Host);
    Bevel2 = Bevel(this, QStringLiteral("Bevel2"), 8, 100, 377);
    Label1 = Place<QLabel>(this, QStringLiteral("Label1"), 76, 109,
                           QStringLiteral("Do you have an  excellent idea for the product?"));
    Label2 = Place<QLabel>(this, QStringLiteral("Label2"), 76, 127,
                           QStringLiteral("Want any feature to be added?"));
    Label3 =
        Place<QLabel>(this, QStringLiteral("Label3"), 76, 144, QStringLiteral("Need a friendly advice?"));
    Label4 = Place<QLabel>(this, QStringLiteral("Label4"), 222, 164, QStringLiteral("Contact us any time"));
    Bold(Label4);
    lbWrite = Place<TLinkLabel>(this, QStringLiteral("lbWrite"), 226, 180, QuorbixBrand().AuthorsMail);
    Bevel3 = Bevel(this, QStringLiteral("Bevel3"), 8, 202, 380);
    bnClose = new QPushButton(QStringLiteral("&Close"), this);
    bnClose->setObjectName(QStringLiteral("bnClose"));
    bnClose->setGeometry(310, 212, 75, 25);
    bnClose->setDefault(true);
    bnClose->setFocus();

    // The Close button and Escape (reject) both end the box with mrOk.
    connect(bnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(lbSite, &TLinkLabel::clicked, this, [this] { AppErrors::Guard([this] { lbSiteClick(); }); });
    connect(lbWrite, &TLinkLabel::clicked, this, [this] { AppErrors::Guard([this] { lbWriteClick(); }); });
    // Called last, because it reads and resizes lbVersion, lblVerCaption, lbSite and lbWrite.
    FormCreate();
}

void TUniAboutDlg::FormCreate() {
    // Only the first two parts of the version are shown: '1.0.1.8' reads '1.0'.
    QString version = GetFileVersionText(QCoreApplication::applicationFilePath());
    const TCharSet dot{u'.'};
    // The fourth part is deleted before the third, so the third still counts from the start. A
    // version of "-" has no dots and stays "-".
    DelWord(version, 4, dot);
    DelWord(version, 3, dot);
    version = TrimChars(version, dot);
    lbVersion->setText(QStringLiteral("Version  ") + version);
    lbVersion->adjustSize();
    // The layout's places suit a narrow font; a wider one must not run the caption into the value.
    lbVersion->move(qMax(lbVersion->x(), lblVerCaption->geometry().right() + 5), lbVersion->y());
    // Compares object identity: only a brand object other than the default one replaces the texts.
    if (&CurrentBrand() != &QuorbixBrand()) {
        lbSite->setText(CurrentBrand().Host);
        lbSite->adjustSize();
        lbWrite->setText(CurrentBrand().AuthorsMail);
        lbWrite->adjustSize();
    }
}

void TUniAboutDlg::showEvent(QShowEvent* event) {
    // Replaces the "About" title with the application's display name each time the box is shown.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    QDialog::showEvent(event);
}

void TUniAboutDlg::reject() {
    done(mrOk);
}

void TUniAboutDlg::lbSiteClick() {
    // The label's text is taken as the host, so whatever text FormCreate set is the address
    // opened.
    ShellOpen(QStringLiteral("http://") + lbSite->text(), QString(), QString(), SW_SHOW);
}

void TUniAboutDlg::lbWriteClick() {
    ShellOpen(QStringLiteral("mailto:") + lbWrite->text(), QString(), QString(), SW_SHOW);
}

void ShowAboutBox() {
    auto dialog = std::make_unique<TUniAboutDlg>();
    // The unique_ptr frees the dialog when Exec returns.
    ModalRunner::Exec(*dialog);
}

QString GetFileVersionText(const QString& FileName) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Canonical paths let a symlinked or relative name of the program match. An empty canonical
    // path, or any other file, gives "-".
    if (program.isEmpty() || QFileInfo(FileName).canonicalFilePath() != program) return QStringLiteral("-");
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    if (parts.size() > 4) return QStringLiteral("-");
    int numbers[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        if (!ok || value > 0xFFFF || parts[i].trimmed() != parts[i]) return QStringLiteral("-");
        numbers[i] = int(value);
    }
    return QStringLiteral("%1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);
}
