/*
 * Base class of wizard pages. It builds a 61-pixel header with a picture, a description label and
 * a rule above the page's own controls. When the wizard calls Load and Save, it moves values
 * between the controls in FControls and the job's properties through ControlMap. The page finds
 * the wizard only through its parent TWizardTabItem. Until AddPage parents it to a sheet,
 * Wizard(), Properties() and Index() give null or -1, and the button helpers do nothing. Painting
 * copies the page's part of the wizard's shared background.
 */
#include "ui/wizard/cmWizardFrame.h"

#include "foundation/Exceptions.h"
#include "foundation/xLang2009.h"
#include "foundation/xXML.h"
#include "platform/Pictures.h"
#include "ui/wizard/ControlMap.h"
#include "ui/wizard/cmWizard.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TCommonWizardFrame::TCommonWizardFrame(QWidget* Owner) : QFrame(Owner) {
    setObjectName(QStringLiteral("CommonWizardFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(61);
    layout->addWidget(Panel1);
    layout->addStretch();

    Image = new QLabel(Panel1);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(12, 8, 48, 48);
    Image->setAlignment(Qt::AlignCenter);
    Image->setPixmap(
        Pictures::Render(QStringLiteral(":/images/wizard_page.svg"), QSize(48, 48), devicePixelRatioF()));
    Label1 = new QLabel(QStringLiteral("Description"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(68, 8, 250, 45);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(68, 56, 255, 2);
}

TCommonWizardFrame::~TCommonWizardFrame() = default;

void TCommonWizardFrame::Load() {
    // A page with no mapped controls returns before the assertion, so it needs neither wizard nor
    // job.
    if (FControls.isEmpty()) return;
    TCustomProperties* properties = Properties();
    // The properties come from the wizard through the parent sheet, so a page not yet on a sheet
    // fails here.
    Assert(properties != nullptr, QStringLiteral("Properties is nil"), "cmWizardFrame");
    LoadControls(*properties);
}

void TCommonWizardFrame::Save() {
    if (FControls.isEmpty()) return;
    TCustomProperties* properties = Properties();
    Assert(properties != nullptr, QStringLiteral("Properties is nil"), "cmWizardFrame");
    SaveControls(*properties);
}

void TCommonWizardFrame::LoadControls(TCustomProperties& Properties) {
    ControlMap::Load(FControls, *this, Properties);
}

void TCommonWizardFrame::SaveControls(TCustomProperties& Properties) {
    ControlMap::Save(FControls, *this, Properties);
}

void TCommonWizardFrame::SelectFirstControl() {
    // The focus chain runs through the whole window; the page's part of it is its tab order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // Widgets outside the page, such as the wizard's buttons, are skipped.
        if (!isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int TCommonWizardFrame::Index() const {
    // After AddPage, the parent widget is the sheet; before that, -1 is returned.
    const auto* item = qobject_cast<const TWizardTabItem*>(parentWidget());
    return item ? item->Index() : -1;
}

QString TCommonWizardFrame::Caption() const {
    return WizardNode ? WizardNode->GetAttr(QStringLiteral("caption")) : QString();
}

TCustomWizard* TCommonWizardFrame::Wizard() const {
    const auto* item = qobject_cast<const TWizardTabItem*>(parentWidget());
    return item ? item->Wizard() : nullptr;
}

TCustomProperties* TCommonWizardFrame::Properties() const {
    TCustomWizard* wizard = Wizard();
    return wizard ? wizard->Properties() : nullptr;
}

TLang* TCommonWizardFrame::Lang() const {
    return ProgramLang();
}

void TCommonWizardFrame::EnableButton(TWizardButton Btn, bool bEnable) {
    if (TCustomWizard* wizard = Wizard()) wizard->EnableButton(Btn, bEnable);
}

void TCommonWizardFrame::EnableOK(bool bEnable) {
    // Next and Start are set together. A later wizard SetButtons recomputes both from the list
    // position and the job.
    EnableButton(wbNext, bEnable);
    EnableButton(wbStart, bEnable);
}

void TCommonWizardFrame::SetButtons() {
    if (TCustomWizard* wizard = Wizard()) wizard->SetButtons();
}

void TCommonWizardFrame::UpdateEx() {
    // update() only schedules a repaint of each label; nothing is drawn right away.
    for (QLabel* label : findChildren<QLabel*>())
        label->update();
}

void TCommonWizardFrame::paintEvent(QPaintEvent* event) {
    TCustomWizard* wizard = Wizard();
    if (!wizard) {
        QFrame::paintEvent(event);
        return;
    }
    // Every page shows its part of the one background the wizard keeps.
    QPainter painter(this);
    // The page draws the background's area from the origin at its own size. The sheet has no
    // margins, so this lines up with the part of pg the page covers.
    wizard->DrawBackground(painter, rect(), QPoint(0, 0));
}
