#pragma once

#include <map>
#include <string>
#include <string_view>

struct CRuntimeClass;

// The classes a loading archive may create, found by the name the archive stores. The board
// classes register in Board() at start-up, and every archive uses that table unless it is
// given another one; a foreign format keeps its classes in a table of its own, so a board
// file cannot name a foreign class and a foreign file cannot name a board class.
class CClassTable {
public:
    CClassTable() = default;
    CClassTable(const CClassTable&) = delete;
    CClassTable& operator=(const CClassTable&) = delete;

    // The program's own serialisable classes.
    static CClassTable& Board();

    // A name is registered once; a second class of the same name is ignored.
    void Add(const CRuntimeClass* pClass);
    // nullptr when the name is not in the table.
    const CRuntimeClass* Find(std::string_view name) const;
    std::size_t Size() const { return m_classes.size(); }

private:
    std::map<std::string, const CRuntimeClass*, std::less<>> m_classes;
};
