/*
 * Sends every URL to the handler a live Replace has put in place, or to QDesktopServices when
 * there is none.
 */
#include "foundation/UrlOpener.h"

#include <QDesktopServices>

namespace UrlOpener {
namespace {
Handler replacement;
} // namespace

bool Open(const QUrl& url) {
    return replacement ? replacement(url) : QDesktopServices::openUrl(url);
}

Replace::Replace(Handler handler) : ScopedReplacement(replacement, std::move(handler)) {}

} // namespace UrlOpener
