// Writes the four default symbol palettes from the standard library's items: the distinct pads
// of its footprints, the passive parts, the active parts and the integrated circuits.
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "library/CLibraryItem.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/AtomicFile.h"
#include "platform/CArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The layout every default palette starts with: 6 rows of 5 items of 30 x 30 pixels.
constexpr std::uint16_t kRows = 6;
constexpr std::uint16_t kColumns = 5;
constexpr std::uint16_t kItemSize = 30;
// Has to stay kRows * kColumns (6 x 5 = 30): the image announces this many records and then writes
// that many.
constexpr int kItems = 30;
// The style word of an item made by the program: border only.
constexpr std::uint32_t kItemStyle = 2;

struct Item {
    std::unique_ptr<cPCBObject> pObject;
    QString description;
};

// The .sbc image: the palette's header, then 30 item records (style, caption, objects,
// description); items past the given ones are empty.
QByteArray PaletteImage(const std::vector<Item>& items)
{
    CArchive ar;
    // The explicit integer types select the operator<< overload, and with it how a field is
    // written.
    ar << std::uint16_t(0) << kRows << kColumns << kItemSize << kItemSize;
    ar << std::int32_t(0) << std::int32_t(0) << std::uint16_t(kItems);
    for (int i = 0; i < kItems; ++i) {
        ar << kItemStyle << QString();
        if (i < static_cast<int>(items.size())) {
            ar.WriteCount(1);
            ar.WriteObject(items[static_cast<std::size_t>(i)].pObject.get());
            ar << items[static_cast<std::size_t>(i)].description;
        } else {
            ar.WriteCount(0);
            ar << QString();
        }
    }
    return ar.TakeBuffer();
}

bool StartsWithAny(const QString& name, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: palettegen <standard.vlb> <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // Declared before the item vectors, so it is destroyed after them and outlives the objects
    // that were loaded with it.
    CTavopcbDoc doc;
    CLibraryFile library;
    if (!library.Open(QString::fromLocal8Bit(argv[1]), 0)) {
        std::fprintf(stderr, "palettegen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Item> pads;
    std::vector<Item> passive;
    std::vector<Item> active;
    std::vector<Item> circuits;
    QSet<QString> padShapes;
    for (int index = 0; index < library.GetItemCount(); ++index) {
        CLibraryItem item;
        // An item that fails to load, or does not hold exactly one object, ends the run before a
        // palette is written.
        if (!library.LoadItem(&doc, index, item).isEmpty() || item.m_objects.size() != 1)
            return 1;
        auto* pFootPrint = dynamic_cast<cFootPrint*>(item.m_objects.front().get());
        if (!pFootPrint)
            continue;
        // Pads are cloned because the footprint owns its children, and this runs before the
        // footprint itself is moved away below. Shapes are told apart by their description; the
        // first pad of a shape is kept, up to 30 pads.
        for (const auto& pChild : pFootPrint->GetChildren()) {
            const auto* pPad = dynamic_cast<const cPad*>(pChild.get());
            if (!pPad || pads.size() >= kItems || padShapes.contains(pPad->GetShapeDescription()))
                continue;
            padShapes.insert(pPad->GetShapeDescription());
            pads.push_back({pPad->Clone(nullptr), pPad->GetShapeDescription()});
        }
        const QString name = QString::fromLatin1(item.m_name);
        // The tests run in order: DIP14 goes to the circuits, TO92 to the active parts, and a name
        // with none of these prefixes, such as R0805, to the passive ones.
        std::vector<Item>* pTarget = StartsWithAny(name, {"DIP", "SOIC"}) ? &circuits
                                     : StartsWithAny(name, {"TO"})        ? &active
                                                                          : &passive;
        // The move hands the object to the target list without destroying it, so pFootPrint stays
        // valid for GetDescription. A footprint that comes after 30 others of its group is left
        // out.
        if (pTarget->size() < kItems)
            pTarget->push_back({std::move(item.m_objects.front()), pFootPrint->GetDescription()});
        item.m_objects.clear();
    }
    QDir().mkpath(folder);
    const std::pair<const char*, const std::vector<Item>*> files[] = {
        {"Pads.sbc", &pads},
        {"Passive Components.sbc", &passive},
        {"Active Components.sbc", &active},
        {"Integrated Circuits.sbc", &circuits}};
    // A failed write ends the run with 1; palettes written before it stay on disk.
    for (const auto& [name, pItems] : files) {
        QString error;
        if (!WriteFileAtomically(folder + QLatin1Char('/') + QLatin1String(name),
                                 PaletteImage(*pItems), &error)) {
            std::fprintf(stderr, "palettegen: %s: %s\n", name, qPrintable(error));
            return 1;
        }
    }
    return 0;
}
