#pragma once

#include "ui/dialogs/cmDialog.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class QLabel;
class QPushButton;

// The kinds of message; the first four have a picture, mtCustom has none and is refused.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// The result a dialog closes with.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

// The program's own message box, drawn in the current skin: the picture of the message kind, the message,
// and a centred row of buttons whose captions come from the program's text lookup.
//
// It is run through ModalRunner, so tests answer it: the dialog they are handed is filled and laid out.
class TSpTBXDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TSpTBXDialog(QWidget* parent = nullptr);

    // Fills the dialog and runs it modally; the result of the button that closed it, mrCancel when the
    // close box did.
    TModalResult MessageDlg(const QString& Msg, TMsgDlgButtons Buttons, TMsgDlgType DlgType);
    // Fills and lays out the dialog without showing it (the first steps of MessageDlg).
    void Prepare(const QString& Msg, TMsgDlgButtons Buttons, TMsgDlgType DlgType);

    QLabel* imgType = nullptr;
    QLabel* lbMessage = nullptr;
    // The buttons made by Prepare, in the order of the button table.
    const QList<QPushButton*>& MessageButtons() const { return FButtons; }
    // The button that Escape chooses; nullptr when no button is a cancel button.
    QPushButton* CancelButton() const { return FCancelButton; }
    // The result a button closes the dialog with (mrNone for Help, which does not close it).
    static TModalResult ResultOf(const QPushButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    // The close box (and anything else that rejects the dialog) gives Cancel.
    void reject() override;

private:
    void FormCreate();

    QList<QPushButton*> FButtons;
    QPushButton* FCancelButton = nullptr;
};

// A message with an OK button; the message is the translation of MsgIndex, else Default, else MsgIndex.
void ShowMsg(const QString& MsgIndex, const QString& Default, TMsgDlgType DlgType);
// A message with the given buttons; with arguments the message is a format ("%s", "%d", "%0:s" ...) filled
// with them, without arguments it is shown as it is. Returns the result of the button chosen.
TModalResult MsgDlgFmt(const QString& MsgIndex, const QString& Default, const QVariantList& Args,
                       TMsgDlgButtons Buttons, TMsgDlgType DlgType);
// MsgDlgFmt with Text as both message index and default, and no arguments.
TModalResult MsgDlg(const QString& Text, TMsgDlgButtons Buttons, TMsgDlgType DlgType);

// Fills a format with values: "%" [index ":"] ["-"] [width] ["." precision] kind, where width and
// precision may be "*" (taken from the arguments), the kinds are d, u, x (integers), e, f, g, n, m
// (numbers), p (an integer as an address) and s (any value as text), and "%%" is a "%". No value when
// the format is broken or an argument is missing or of the wrong kind: a text from a language file
// can never make it read past its arguments.
std::optional<QString> FormatMessage(const QString& Format, const QVariantList& Args);
