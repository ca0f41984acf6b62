#pragma once

#include "platform/Skins.h"
#include "ui/dialogs/cmDialog.h"
#include "ui/wizard/cmWizardFrame.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <vector>

class QFrame;
class QPainter;
class QPushButton;
class QStackedWidget;
class TCustomProperties;
class TCustomWizard;
class TxWizardBox;
class TxmlNode;

// The pages to go back to, the last shown on top.
class TPageHistory {
public:
    void Next(TxmlNode* Node) { FHistory.push_back(Node); }
    // Takes the top page off and returns it; null when there is none.
    TxmlNode* Back();
    bool CanBack() const { return !FHistory.empty(); }
    void Clear() { FHistory.clear(); }
    const std::vector<TxmlNode*>& Pages() const { return FHistory; }

private:
    std::vector<TxmlNode*> FHistory;
};

// One sheet of the wizard: it holds the page made for one page element of the description.
class TWizardTabItem : public QWidget {
    Q_OBJECT
public:
    explicit TWizardTabItem(TCustomWizard* AWizard, QWidget* parent = nullptr);

    TCommonWizardFrame* Frame() const { return FFrame; }
    void SetFrame(TCommonWizardFrame* Value) { FFrame = Value; }
    TCustomWizard* Wizard() const { return FWizard; }
    // The sheet's position among the wizard's sheets.
    int Index() const;

private:
    QPointer<TCommonWizardFrame> FFrame;
    QPointer<TCustomWizard> FWizard;
};

// The wizard dialog: it edits the settings of a job page by page. The pages, their order and the
// conditions under which they are shown come from a description, a "wizard" element:
//
//     <wizard caption="Export to [converter]" height="400">
//       <page caption="Files" class="FilesPage"/>
//       <category if="Mode=mdHtml">
//         <page caption="Html\Style" class="StylePage"/>
//         <page caption="Html\Fonts" class="FontsPage" if="Embed&lt;&gt;True"/>
//       </category>
//     </wizard>
//
// Each page is made by the class its "class" names in the wizard manager. The page list on the left shows
// the pages that are not left out; the current page stands on the right with "<< &Back", "&Next >>",
// "&Start!" and "&Cancel" below. A condition is a property name of the job, "=" and a value ("<>" tests
// inequality); values compare without regard to case.
//
// The description must outlive the dialog: the dialog keeps its elements.
class TCustomWizard : public TCommonDialog {
    Q_OBJECT
public:
    explicit TCustomWizard(QWidget* parent = nullptr);
    ~TCustomWizard() override;

    // Takes the description: XML itself when it is a "wizard" element, else its first "wizard" child.
    void Build(TxmlNode* XML);
    // Shows the dialog for the job and returns true when the user closed it with "&Start!". False at once
    // without a description; true without showing anything when the program has no main window. Raises
    // "Pages not defined" when no page is left after the conditions.
    bool Execute(TCustomProperties* Properties);
    // Fills the page list anew and marks the current page in it.
    void BuildFrameList();

    TWizardTabItem* CurrentPage() const;
    TCommonWizardFrame* CurrentFrame() const;
    // Enables or disables a button and gives its text the skin's colour for that state.
    void EnableButton(TWizardButton Btn, bool bEnable);
    QPushButton* Button(TWizardButton Btn) const;
    // Copies the Source part of the pages' background onto DC at Dest.
    void DrawBackground(QPainter& DC, const QRect& Source, const QPoint& Dest);

    TCustomProperties* Properties() const { return FProperties; }
    TxmlNode* WizardRoot() const { return FWizardRoot; }
    TxWizardBox* PageBox() const { return FPageBox; }
    TPageHistory& PageHistory() { return FPageHistory; }
    const QPixmap& FrameBackground() const { return FFrameBackground; }

    // True when the condition holds for the job: an empty one always does; one naming a property the job
    // does not have never does.
    bool CheckIfCondition(const QString& Condition);

    // The buttons' handlers.
    void bnBackClick();
    void bnNextClick();
    void bnFinishClick();
    // The page list's change: the page clicked becomes current, the pages above it the history.
    void PageBoxChange();

    // Runs after every page change.
    virtual void AfterPageChange() {}
    // Enables the buttons for the current page and the job.
    virtual void SetButtons();
    // The page element after the current entry of the page list (after a group row, the page following
    // it); null on the last entry.
    virtual TxmlNode* NextPage();
    // Adds an entry to the page list for every page that is not left out.
    virtual void FillPageList();
    // The caption before "[converter]" is replaced: the description's "caption".
    virtual QString GetCaption();
    // For descendants: a hook with the page shown; the framework itself does not call it.
    virtual void PageChanged(TWizardTabItem* Page) { Q_UNUSED(Page); }

    QWidget* pnBottom = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* pnButtons = nullptr;
    QPushButton* bnBack = nullptr;
    QPushButton* bnNext = nullptr;
    QPushButton* bnFinish = nullptr;
    QPushButton* bnCancel = nullptr;
    QWidget* pnLeft = nullptr;
    QStackedWidget* pg = nullptr;

public slots:
    // "&Cancel", Escape and the close box close the dialog with the result Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Fits the height again once the window's frame is known.
    void showEvent(QShowEvent* Event) override;

private:
    void FormCreate();
    void CollectPages(TxmlNode* Node);
    // Shows the page of Node with History as the pages to go back to. When the page cannot be made,
    // prepared or loaded, the wizard stays as it was: the page shown, the history, the list and the buttons.
    void ShowPage(TxmlNode* Node, const TPageHistory& History);
    TWizardTabItem* FindSheet(const TxmlNode* Node) const;
    TWizardTabItem* AddPage(TxmlNode* Node);
    // Sets the client height to Requested, raised to what the pages made so far need and lowered to what
    // the screen's available area holds; the screen wins when both cannot be had.
    void FitClientHeight(int Requested);
    void SetActiveSheet(TWizardTabItem* Item);
    void PageChange();
    void SaveCurrentPage();
    void MakeBackground();
    TxmlNode* PageAt(int Index) const;

    TCustomProperties* FProperties = nullptr;
    bool FExecuting = false;
    bool FHandleSheetChange = false;
    TPageHistory FPageHistory;
    TxWizardBox* FPageBox = nullptr;
    TxmlNode* FWizardRoot = nullptr;
    QPixmap FFrameBackground;
    Skins::Subscription FSkinChange;
};

// Builds, runs and frees a wizard over the description Root for the job AProperties; true when the user
// started the job. What the project data module's RunWizard runs.
bool RunCustomWizard(TxmlNode* Root, TCustomProperties* AProperties);

// Makes RunCustomWizard the project data module's wizard runner: called by main() at start-up.
void RegisterWizardRunner();
