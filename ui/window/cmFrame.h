#pragma once

#include "foundation/ClassMan.h"

#include <QWidget>
#include <memory>

class IDataItem;
class QTabWidget;
class TDBConnectProperties;
class TxmlNode;

// The base of every page the main window shows in a tab. The main window makes a page by its registered
// name on a new tab, asks the open pages through Accept whether one of them already shows a tree item, and
// hands a new page its item through Open.
//
// The page sits on the sheet of its tab (the page's parent); Caption, ImageName and Active reach the tab
// through the sheet and mean nothing while the page is not on one.
//
// The page shares ownership of its connection, so neither a reload of the tree, which frees the server
// items (the new ones take the same connections), nor the removal of its database leaves an open page with a
// freed connection; "the same connection" means the same live object.
class TCommonFrame : public QWidget {
    Q_OBJECT
public:
    // AOwner: the sheet of the page's tab, which frees the page with itself.
    explicit TCommonFrame(QWidget* AOwner);
    ~TCommonFrame() override;

    // The connection the page works with; null until Open.
    const std::shared_ptr<TDBConnectProperties>& Properties() const { return FProperties; }
    // Stores the connection. A page that hands it on to its parts overrides this and calls the base first.
    virtual void SetProperties(std::shared_ptr<TDBConnectProperties> Value);
    // Told true when the page's tab becomes the active tab and false when another tab does.
    virtual void SetActive(bool Value);
    // True when the page already shows DataItem for the scheme element Scheme, so the main window shows it
    // instead of opening another page.
    virtual bool Accept(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme) = 0;
    // Shows the item: the base sets the tab's picture and takes the connection of the item's server
    // (EIntfCastError for an item that belongs to no server). A page calls the base first, then sets
    // its caption.
    virtual void Open(const std::shared_ptr<IDataItem>& DataItem, TxmlNode* Scheme);
    // False when Open found that the item itself cannot be read (a view whose query no longer compiles),
    // so reading the item's children would fail the same way. True for a page that reads nothing.
    virtual bool ItemReadable() const { return true; }

    // The page's caption, whole, as its tab shows it: bytes of a path that are not UTF-8 as "\x" and two
    // hexadecimal digits (TextKit::ShowKeptBytes). The tab's text holds it too, but of a name of megabytes
    // only what shows (TabCaptionOf). Empty while the page is not on a tab's sheet.
    QString Caption() const;
    void SetCaption(const QString& Value);
    // The name of the tab's picture in the project's tree image list; a name the list lacks shows none.
    const QString& ImageName() const { return FImageName; }
    void SetImageName(const QString& Value);
    // True when the page's tab is the active tab of its tab control.
    bool Active() const;

private:
    // The tab control showing the page's sheet and the sheet's position there; null when not on one.
    QTabWidget* TabControl(int& Index) const;

    std::shared_ptr<TDBConnectProperties> FProperties;
    QString FImageName;
    QString FCaption;
};

// The page classes, registered by the names of "request.frame" and made with the sheet they sit on:
//     RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
using TFrameClasses = TClassFamily<TCommonFrame, QWidget*>;
