#pragma once

#include "engine/system/native/system_object.h"

namespace Korvane {

// The class Dir: a folder, a listing of it, and operations on the names in it.
class TSysDir final : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    TSysDir() : TObjectSystem(systemClass()) {}

    TUnknownPointerT<TUnknown> clone() override { return new TSysDir(*this); }
    TValue getValue() override;
    bool setValue(const TValue& value) override;

private:
    // Arrays of names, in the order of TString::compare.
    struct tListing {
        TArray files;
        TArray dirs;
    };

    void init(const TValue& arguments) override { setPath(arguments); }

    void setPath(const TValue& value) { moveTo(value.toString()); }
    TString getFilter() const { return filter; }
    void setFilter(const TValue& value);
    bool getExists() const;
    TString getName() const;
    template <TArray tListing::*names>
    int32_t getCount();
    template <TArray tListing::*names>
    TValue getNames(const TValue& index);

    Error cd(const TValue& argument);
    void refresh() { listing.reset(); }
    Error copy(const TValue& arguments, TValue& result);
    Error mkdir(const TValue& name, TValue& result);
    Error remove(const TValue& name, TValue& result);
    Error rename(const TValue& arguments, TValue& result);
    Error rmdir(const TValue& arguments, TValue& result);

    void moveTo(std::u16string_view folder);
    TString pathOf(const TValue& name) const;
    const tListing& list();

    // Empty, or a full path that ends with a separator.
    TString path;
    TString filter = u"*";
    // Made when it is first needed. Changes on the disk, even our own, leave it as it is.
    std::optional<tListing> listing;
};

} // namespace Korvane
