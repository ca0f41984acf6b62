#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;
class TCustomProperties;
class TCustomWizard;
class TLang;
class TxmlNode;

// The buttons of the wizard dialog: "<< &Back", "&Next >>", "&Start!" and "&Cancel".
enum TWizardButton { wbBack, wbNext, wbStart, wbCancel };

// The base of every wizard page: a header with a picture and a description above the page's own controls,
// on the background all pages of the wizard share. A page is made by its class's factory, then InitFrame
// runs; the wizard places it on its sheet and runs Prepare.
//
// The control map (Controls; see ControlMap) binds the job's properties to the page's controls: Load
// copies the properties into the controls, Save the controls into the properties. A page starts with an
// empty map, which loads and saves nothing; pages fill it in InitFrame.
class TCommonWizardFrame : public QFrame {
    Q_OBJECT
public:
    explicit TCommonWizardFrame(QWidget* Owner = nullptr);
    ~TCommonWizardFrame() override;

    // Runs once right after the page is made (the page's own set-up, such as filling the control map).
    virtual void InitFrame() {}
    // The job's properties into the controls, and back.
    virtual void Load();
    virtual void Save();
    // Focuses the page's first control in tab order.
    virtual void SelectFirstControl();
    // Runs after the page has been placed on its sheet.
    virtual void Prepare() {}

    // Load and Save with a given property set.
    void LoadControls(TCustomProperties& Properties);
    void SaveControls(TCustomProperties& Properties);

    // The position of the page's sheet in the wizard; -1 when the page is on none.
    int Index() const;
    // The "caption" of the page's element.
    QString Caption() const;
    // The wizard whose sheet holds the page; null when the page is on none.
    TCustomWizard* Wizard() const;
    // The wizard's job; null without a wizard.
    TCustomProperties* Properties() const;
    // The program's text lookup; null when there is no help module.
    TLang* Lang() const;
    void EnableButton(TWizardButton Btn, bool bEnable);
    // Enables or disables "&Next >>" and "&Start!" together.
    void EnableOK(bool bEnable);
    void SetButtons();
    // Repaints every label of the page.
    void UpdateEx();

    QStringList& Controls() { return FControls; }

    // The page's element of the wizard description.
    TxmlNode* WizardNode = nullptr;

    QWidget* Panel1 = nullptr;
    QLabel* Image = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

    QStringList FControls;
};
