#pragma once

#include "engine/system/native/system_object.h"
#include "platform/file.h"

namespace Korvane {

// The class File: a path, and the file there while it is open.
class TSysFile final : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    TSysFile() : TObjectSystem(systemClass()) {}
    // A copy is closed.
    TSysFile(const TSysFile& other) : TObjectSystem(other), fullPath(other.fullPath) {}

    TUnknownPointerT<TUnknown> clone() override { return new TSysFile(*this); }
    TValue getValue() override { return fullPath; }
    bool setValue(const TValue& value) override;

private:
    void init(const TValue& arguments) override { setPath(arguments); }

    void setPath(const TValue& value);
    TString getName() const;
    bool getExists() const { return platform::isFile(fullPath); }
    TValue getSize() const;
    TValue getPosition() const;
    void setPosition(const TValue& value) { file.seek(value.toUInt()); }

    bool open(const TValue& mode);
    void close() { file.close(); }
    TValue read(const TValue& size);
    bool write(const TValue& data);
    void flush() { file.sync(); }
    bool remove();
    Error rename(const TValue& newName, TValue& result);
    Error copy(const TValue& newNameOrPath, TValue& result);
    static Error load(const TValue& arguments, TValue& result);
    static Error save(const TValue& arguments, TValue& result);

    TString sibling(std::u16string_view name) const;

    TString fullPath;
    platform::File file;
};

} // namespace Korvane
