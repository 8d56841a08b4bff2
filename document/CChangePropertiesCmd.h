#pragma once

#include "document/CCommand.h"

#include <memory>
#include <vector>

class cPCBObject;

// A property sheet's change of objects in place: each object trades its geometry, layer and
// lock flag with an edited copy, so Do and Undo are the same swap and the objects keep their
// place in the list (and in the file).
class CChangePropertiesCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CChangePropertiesCmd)
public:
    // objects[i] becomes edited[i] when done; the copies must be of the objects' classes.
    CChangePropertiesCmd(QString description, std::vector<cPCBObject*> objects,
                         std::vector<std::unique_ptr<cPCBObject>> edited);
    ~CChangePropertiesCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override { return m_description; }

private:
    void Swap(CTavopcbDoc& doc);

    QString m_description;
    std::vector<cPCBObject*> m_objects;
    std::vector<std::unique_ptr<cPCBObject>> m_other;
};
