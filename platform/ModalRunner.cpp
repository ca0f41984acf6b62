/*
 * Exec checks one file-level handler, which a Replace installs for as long as it lives.
 */
#include "platform/ModalRunner.h"

#include <QDialog>

namespace ModalRunner {
namespace {
Handler replacement;
} // namespace

int Exec(QDialog& dialog) {
    return replacement ? replacement(dialog) : dialog.exec();
}

Replace::Replace(Handler handler) : ScopedReplacement(replacement, std::move(handler)) {}

} // namespace ModalRunner
