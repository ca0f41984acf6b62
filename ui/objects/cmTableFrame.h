#pragma once

#include "foundation/ClassMan.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class TActionFrame;
class TDBConnectProperties;

// The base of every sub-page of an object page: one aspect of a table or view (its rows, columns,
// indexes, SQL text ...). The object page makes a sub-page on the sheet of its tab, then runs Init once and
// DoRefresh once; the sub-page finds the object's name and the connection through the object page it
// sits in.
class TCommonTableFrame : public QWidget {
    Q_OBJECT
public:
    // AOwner: the sheet of the sub-page's tab, which frees the sub-page with itself.
    explicit TCommonTableFrame(QWidget* AOwner);
    ~TCommonTableFrame() override;

    // Loads or reloads what the page shows.
    virtual void DoRefresh() = 0;
    // One-time set-up once the page is on its tab; nothing here.
    virtual void Init();

    // The name of the table or view the object page shows. "Owner frame is invalid" outside an object page.
    QString TableName();
    // The object page's connection. "Owner frame is invalid" outside an object page.
    const std::shared_ptr<TDBConnectProperties>& Properties();

private:
    // The nearest object page among the parents, found once.
    TActionFrame& OwnerFrame();

    QPointer<TActionFrame> FOwnerFrame;
};

// The sub-page classes, registered by the names of the scheme's "page" elements and made on their sheet:
//     RegisterClass<TTableFrameClasses, TTableColumnsFrame>("TableColumns");
using TTableFrameClasses = TClassFamily<TCommonTableFrame, QWidget*>;
