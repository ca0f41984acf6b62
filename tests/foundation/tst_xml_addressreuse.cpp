// A freed element's address taken over by a new element. A plain allocator often hands a freed block to the
// next allocation of its size; AddressSanitizer keeps freed memory out of use, so a test of that case under
// it has to make the reuse happen. This program's operator new does so: while recycling is on, a freed
// block of the size of a TxmlNode goes aside (poisoned, under AddressSanitizer) and is handed out again,
// newest first, by the next allocation of that size.

#include "foundation/XMLImpl.h"
#include "foundation/XMLIni.h"
#include "foundation/xXML.h"

#include <QBuffer>
#include <QTest>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t RecycledSize = sizeof(TxmlNode);
bool Recycling = false;
void* Recycled[16];
int RecycledCount = 0;

void* allocate(std::size_t size) {
    if (Recycling && size == RecycledSize && RecycledCount > 0) {
        void* block = Recycled[--RecycledCount];
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        return block;
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void release(void* block, std::size_t size) noexcept {
    if (block && Recycling && size == RecycledSize && RecycledCount < 16) {
        ASAN_POISON_MEMORY_REGION(block, size);
        Recycled[RecycledCount++] = block;
        return;
    }
    std::free(block);
}

// Turns recycling on for its lifetime and gives the blocks it kept back when it ends.
class RecycleScope {
public:
    RecycleScope() { Recycling = true; }
    ~RecycleScope() {
        Recycling = false;
        while (RecycledCount > 0) {
            void* block = Recycled[--RecycledCount];
            ASAN_UNPOISON_MEMORY_REGION(block, RecycledSize);
            std::free(block);
        }
    }
    RecycleScope(const RecycleScope&) = delete;
    RecycleScope& operator=(const RecycleScope&) = delete;
};

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t size) noexcept {
    release(block, size);
}

class TestXmlAddressReuse : public QObject {
    Q_OBJECT
private slots:
    void keptReferencesIgnoreANewElementAtTheOldAddress();
};

// Bookmark a key, remove it through a node handle, make another key: the new key takes the old one's
// address. The bookmark, a handle and a second cursor on the old key must all know the old key is gone.
void TestXmlAddressReuse::keptReferencesIgnoreANewElementAtTheOldAddress() {
    QBuffer buffer;
    buffer.setData("<a><old v=\"1\" /></a>");
    QVERIFY(buffer.open(QIODevice::ReadWrite));
    TXMLIni ini(&buffer);
    QVERIFY(ini.OpenKey(QStringLiteral("a\\old"), false, -1));
    const qint64 mark = ini.GetBookmark();
    const auto handle = ini.GetKeyNode();
    TXMLIni cursor(std::shared_ptr<IXMLIni>(&ini, [](IXMLIni*) {}));
    TxmlNode* const oldAddress = GetTxmlNode(handle);
    const auto list = GetTxmlNode(ini.GetRoot()->FindNode(QStringLiteral("a")))->List(QStringLiteral("old"));

    {
        RecycleScope scope;
        ini.GetRoot()->GetNodeByName(QStringLiteral("a\\old"))->Remove();
        QVERIFY(ini.OpenKey(QStringLiteral("a\\new"), true, -1));
    }
    // The premise: the new key sits where the old one was.
    QCOMPARE(GetTxmlNode(ini.GetKeyNode()), oldAddress);

    try {
        ini.SetBookmark(mark);
        QFAIL("the bookmark of a removed key opened the new key");
    } catch (const EIniFailure& e) {
        QCOMPARE(e.InnerMessage(), QStringLiteral("The bookmarked key no longer exists"));
    }
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, handle->GetName());
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, handle->SetValues(QStringLiteral("v"), QStringLiteral("2")));
    QVERIFY_THROWS_EXCEPTION(ExmlNodeGone, list->GetNode(0));
    QVERIFY_THROWS_EXCEPTION(EIniFailure, cursor.WriteString(QStringLiteral("v"), QStringLiteral("2")));

    // Nothing reached the new key.
    QVERIFY(ini.OpenKey(QStringLiteral("a\\new"), false, -1));
    QCOMPARE(ini.SectionCount(), 0);
    QCOMPARE(ini.GetKeyNode()->GetName(), QStringLiteral("new"));
}

QTEST_GUILESS_MAIN(TestXmlAddressReuse)
#include "tst_xml_addressreuse.moc"
