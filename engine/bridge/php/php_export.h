#pragma once

#include "engine/object/registry/export_registry.h"

namespace Korvane {

// The kind "php", which makes a PHP object for a script object that goes to PHP. Through it PHP
// code reads and writes the object's properties and calls its methods. It exports no classes.
class TExportPHP final : public IExport {
public:
    std::u16string_view name() const override { return u"php"; }
    std::string_view interfaceName() const override { return "IPhpObject"; }
    // A new PHP object each time.
    void* wrapObject(IObject& object) override;
};

} // namespace Korvane
