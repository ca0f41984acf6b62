#pragma once

#include "foundation/ScopedReplacement.h"

#include <functional>

class QDialog;

// The program's one way to run a dialog modally, so that tests answer it instead of a person: while a
// replacement is in place, Exec hands the dialog (built, filled, not shown) to the replacement, which may
// show it, click its buttons and returns the result the dialog would have given.
namespace ModalRunner {

using Handler = std::function<int(QDialog& dialog)>;

// The dialog's result: from the replacement when one is in place, else from QDialog::exec().
int Exec(QDialog& dialog);

// While alive, Exec calls the given handler instead of running the dialog.
class Replace : public ScopedReplacement<Handler> {
public:
    explicit Replace(Handler handler);
};

} // namespace ModalRunner
