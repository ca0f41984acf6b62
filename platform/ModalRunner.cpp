#include "platform/ModalRunner.h"

#include <QDialog>

namespace ModalRunner {
namespace {
Handler replacement;
} // namespace

int Exec(QDialog& dialog) {
    return replacement ? replacement(dialog) : dialog.exec();
}

Replace::Replace(Handler handler) : FPrevious(std::move(replacement)) {
    replacement = std::move(handler);
}

Replace::~Replace() {
    replacement = std::move(FPrevious);
}

} // namespace ModalRunner
