#pragma once

#include "ui/objects/cmTableFrame.h"
#include "ui/window/cmFrame.h"

#include <QPointer>
#include <QTabWidget>

// The object page: one table or view (or server) of the tree as a page of nested tabs. The tabs come from
// the scheme: the "action" element that the item's scheme level names holds "page" elements, each a tab
// whose sheet shows the sub-page registered under the page's "name" (a name beginning with "@" makes a
// group tab without a sub-page), and "page" elements inside a page make a nested tab control on its sheet.
// Tabs stand on top at the first level, at the bottom at the second, on top again at the third, and so on.
//
// Every sub-page loads its data while the page is built; afterwards the page neither refreshes nor
// rebuilds itself. The page keeps the connection it was opened with for its whole life, so it goes on
// working when the tree reloads.
class TActionFrame : public TCommonFrame {
    Q_OBJECT
public:
    // The sheet of one tab of the page's tab controls; it owns its sub-page and any nested tab control.
    class TPageItem : public QWidget {
    public:
        explicit TPageItem(QWidget* AOwner = nullptr);

        // The sub-page shown on the sheet; null for a group tab.
        QPointer<TCommonTableFrame> Frame;
        // The scheme "page" element the tab was built from. The scheme document is never changed and
        // outlives every window, so the element stays valid as long as the tab.
        TxmlNode* Node = nullptr;

        // Places a child filling the sheet; a later one stands over the earlier ones.
        void Place(QWidget* Child);
    };

    explicit TActionFrame(QWidget* AOwner);
    ~TActionFrame() override;

    // True when this page shows the object of DataItem (the names compared exactly); Scheme is not read.
    bool Accept(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) override;
    // Shows the object of DataItem: picture, connection, caption, then the tabs of the action that Scheme
    // (the scheme level of the item) names. A failure while building the tabs is reported to the
    // application's handler and leaves the page open with the tabs built before it; only a failure of the
    // page base (an item without a server) raises.
    void Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) override;
    // False once a sub-page could not start on the object; a failure while reading rows does not count.
    bool ItemReadable() const override { return FItemReadable; }
    // Builds the nested tabs from the "page" children of an "action" element, the page kept from
    // redrawing meanwhile. Raises at the first failure; the tabs built before it stay.
    void Build(TxmlNode* Node);
    // True, whatever the path.
    bool Go(const QString& Path);

    // The name of the object shown; the sub-pages query by it.
    const QString& ObjectName() const { return FObjectName; }
    // The tab control built from the action element; null before Build.
    QTabWidget* Tabs() const { return FTabs; }

private:
    void BuildTabs(QWidget* Parent, TxmlNode* Node, bool Top);
    void CreateSubPage(TPageItem& Item, const QString& Name);

    QString FObjectName;
    QPointer<QTabWidget> FTabs;
    bool FItemReadable = true;
};

// The item whose caption names the object shown for Item: Item itself or the nearest item above it that
// is a server, table or view; null when there is none.
std::shared_ptr<IDataItem> ObjectItemOf(std::shared_ptr<IDataItem> Item);
