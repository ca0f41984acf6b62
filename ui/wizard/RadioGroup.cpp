/*
 * A group box that makes one radio button per item in a vertical layout and gives the position of
 * the checked button as ItemIndex.
 */
#include "ui/wizard/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    new QVBoxLayout(this);
}

void TRadioGroup::SetItems(const QStringList& Items) {
    // The new buttons start unchecked, so ItemIndex is -1 right after this.
    qDeleteAll(FButtons);
    FButtons.clear();
    for (const QString& item : Items) {
        auto* button = new QRadioButton(item, this);
        layout()->addWidget(button);
        FButtons.append(button);
    }
}

int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]->isChecked()) return i;
    // ControlMap's Save treats -1 as no choice and leaves the property unchanged.
    return -1;
}

void TRadioGroup::SetItemIndex(int Value) {
    for (int i = 0; i < FButtons.size(); ++i) {
        // An exclusive radio button cannot be unchecked by itself.
        FButtons[i]->setAutoExclusive(false);
        // A Value outside the buttons, such as -1, unchecks every button.
        FButtons[i]->setChecked(i == Value);
        FButtons[i]->setAutoExclusive(true);
    }
}
