#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CTavopcbDoc;
class CTavopcbView;
class cPCBObject;

// The steps every object property sheet's opener shares:
//   1. Collect: the view's selected objects of the sheet's kind that are not locked (the
//      object itself when the selection does not hold it); when only locked ones qualify the
//      user is asked "One or more objects are locked.\nUnlock?" and Yes takes them all.
//      The view's selection becomes exactly that list.
//   2. Caption: the kind's title, with " (Multiple Selection)" for several objects.
//   3. Record: the edited copies replace the objects' state as one undo step with a
//      lower-case description; nothing is recorded when no object changed.
class CSheetProtocol {
public:
    using KindTest = std::function<bool(const cPCBObject&)>;

    static std::vector<cPCBObject*> Collect(cPCBObject& object, CTavopcbView* pView,
                                            const KindTest& ofKind);
    static QString Caption(const QString& title, std::size_t count);
    // objects[i] takes the geometry, layer and lock flag of copies[i]. False when empty.
    static bool Record(CTavopcbDoc& doc, const QString& description,
                       std::vector<cPCBObject*> objects,
                       std::vector<std::unique_ptr<cPCBObject>> copies);
};
