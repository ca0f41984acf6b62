#include "foundation/UrlOpener.h"

#include <QDesktopServices>

namespace UrlOpener {
namespace {
Handler replacement;
} // namespace

bool Open(const QUrl& url) {
    return replacement ? replacement(url) : QDesktopServices::openUrl(url);
}

Replace::Replace(Handler handler) : FPrevious(std::move(replacement)) {
    replacement = std::move(handler);
}

Replace::~Replace() {
    replacement = std::move(FPrevious);
}

} // namespace UrlOpener
