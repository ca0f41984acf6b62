#pragma once

#include "foundation/ScopedReplacement.h"

#include <QUrl>
#include <functional>

// The program's one way to hand a document or a link to the desktop, so that tests can catch it.
namespace UrlOpener {

using Handler = std::function<bool(const QUrl&)>;

// Opens the URL with the desktop's default application (or the handler put in place by a Replace);
// false when nothing could open it.
bool Open(const QUrl& url);

// While alive, Open() calls the given handler instead of the desktop.
class Replace : public ScopedReplacement<Handler> {
public:
    explicit Replace(Handler handler);
};

} // namespace UrlOpener
