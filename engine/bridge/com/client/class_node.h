#pragma once

#include "engine/object/model/class.h"

#include <map>
#include <mutex>
#include <string>

namespace Korvane {

// A name in the tree of the COM classes that have been looked up, such as "Scripting" in
// "Scripting.Dictionary". Scripts on all threads share the tree, from which nothing is ever freed.
class TClassCom : public IClass {
public:
    explicit TClassCom(std::u16string_view name) : ownName(name) {}
    ~TClassCom() override = default;

    std::u16string_view name() const override { return ownName; }
    IClass* findSubClass(std::u16string_view name) override { return findEntry(name); }

protected:
    TClassCom* findEntry(std::u16string_view name);
    // Makes the class known by the name, both as a whole and part by part, where that is still
    // free. The caller keeps the class alive.
    void addClass(TClassCom& added, std::u16string_view name);
    // Only by the name as a whole, and in place of what had that name.
    void replaceClass(TClassCom& added, std::u16string_view name);

private:
    void addEntry(TClassCom& added, std::u16string_view name);
    TClassCom& enter(std::u16string_view name);

    const std::u16string ownName;
    std::mutex mutex;
    std::map<std::u16string, TClassCom*, tLessIgnoringCase> entries;
    std::vector<std::unique_ptr<TClassCom>> ownNodes;
};

} // namespace Korvane
