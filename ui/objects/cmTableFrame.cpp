/*
 * Gives each sub-page the table name and connection of the object page it sits in, found by
 * walking up the widget parents.
 */
#include "ui/objects/cmTableFrame.h"

#include "foundation/Exceptions.h"
#include "ui/objects/frAction.h"

TCommonTableFrame::TCommonTableFrame(QWidget* AOwner) : QWidget(AOwner) {}

TCommonTableFrame::~TCommonTableFrame() = default;

void TCommonTableFrame::Init() {}

TActionFrame& TCommonTableFrame::OwnerFrame() {
    // The search runs again whenever the pointer is null, which covers both the first call and an
    // object page destroyed since, because QPointer clears itself then.
    if (!FOwnerFrame) {
        QWidget* parent = parentWidget();
        while (parent && !qobject_cast<TActionFrame*>(parent))
            parent = parent->parentWidget();
        FOwnerFrame = qobject_cast<TActionFrame*>(parent);
    }
    Assert(FOwnerFrame != nullptr, QStringLiteral("Owner frame is invalid"), "cmTableFrame");
    return *FOwnerFrame;
}

QString TCommonTableFrame::TableName() {
    return OwnerFrame().ObjectName();
}

const std::shared_ptr<TDBConnectProperties>& TCommonTableFrame::Properties() {
    const std::shared_ptr<TDBConnectProperties>& connection = OwnerFrame().Properties();
    Assert(connection != nullptr, QStringLiteral("Properties is nil"), "cmTableFrame");
    return connection;
}
