#pragma once

#include "document/CCommand.h"

#include <memory>
#include <vector>

// Several commands done and undone as one, under one description given by its creator.
class CMultiCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CMultiCmd)
public:
    explicit CMultiCmd(const QString& description);
    ~CMultiCmd() override;

    void Add(std::unique_ptr<CCommand> pCommand);

    // First to last; stops at the first that fails.
    bool Do(CTavopcbDoc& doc) override;
    // Last to first; stops at the first that fails.
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override { return m_description; }

private:
    std::vector<std::unique_ptr<CCommand>> m_commands;
    QString m_description;
};
