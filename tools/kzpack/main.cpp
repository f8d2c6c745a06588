// kzpack: packs the settings panel's resource sources into the generated header, data file and
// source files that the driver library compiles in.
//
//     kzpack RESOURCE_DIR BASE_NAME UNIT_FILE
//
// RESOURCE_DIR holds palette.txt, strings.txt and bitmaps/. BASE_NAME.h, BASE_NAME.xrc and
// BASE_NAME.cpp (with BASE_NAME_1.cpp and so on when the data is large) are written, and UNIT_FILE
// includes every source file written, so the build compiles one file whatever their number.

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstringresource.h"
#include "platform/base/error.h"
#include "tools/kzpack/sourcefiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using platform::Error;
using platform::ErrorOr;

ErrorOr<void> fillStore(KzResourceStore& store, const std::filesystem::path& folder) {
    for (const auto& entry : TRY(kzpack::readPalette(folder / "palette.txt")))
        store.setPaletteColour(entry.index, entry.colour);
    for (auto& entry : TRY(kzpack::readStrings(folder / "strings.txt"))) {
        KzStringResource* item = store.addString(entry.name.c_str(), entry.id);
        if (!item)
            return Error("string " + std::to_string(entry.id) + " could not be added");
        item->setText(entry.text.c_str());
    }
    for (auto& entry : TRY(kzpack::readBitmaps(folder / "bitmaps"))) {
        KzBitmapResource* item = store.addBitmap(entry.name.c_str(), entry.id);
        if (!item ||
            !item->setPixels(entry.picture.width, entry.picture.height, std::move(entry.picture.pixels)))
            return Error("bitmap " + std::to_string(entry.id) + " could not be added");
    }
    return {};
}

ErrorOr<void> writeUnit(const std::filesystem::path& unit, const std::vector<std::string>& sources) {
    std::ofstream file(unit, std::ios::trunc);
    file << "// Written by kzpack: the packed resources' source files as one unit.\n";
    for (const auto& source : sources)
        file << "#include \"" << std::filesystem::path(source).filename().string() << "\"\n";
    file.close();
    if (!file)
        return Error("cannot write " + unit.string());
    return {};
}

ErrorOr<void> run(const std::filesystem::path& folder, const std::string& baseName,
                  const std::filesystem::path& unit) {
    KzResourceStore store;
    TRY(fillStore(store, folder));
    // The panel builds its controls in code; no control records are stored.
    std::vector<std::string> sources;
    if (!store.generate(baseName, {}, {}, &sources))
        return Error("cannot write the generated files at " + baseName);
    TRY(writeUnit(unit, sources));
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: kzpack RESOURCE_DIR BASE_NAME UNIT_FILE\n");
        return 2;
    }
    auto result = run(argv[1], argv[2], argv[3]);
    if (result.isError()) {
        fprintf(stderr, "kzpack: %s\n", result.error().message().c_str());
        return 1;
    }
    return 0;
}
