#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

// A group of radio buttons, one per item, whose value is the position of the checked one (-1 for none):
// the control a wizard page offers a choice of one among several with.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Replaces the buttons with one per item; none is checked.
    void SetItems(const QStringList& Items);
    int ItemIndex() const;
    // Checks the button at Value; any other value unchecks them all.
    void SetItemIndex(int Value);
    const QList<QRadioButton*>& Buttons() const { return FButtons; }

private:
    QList<QRadioButton*> FButtons;
};
