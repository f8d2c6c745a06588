/*
 * Builds the table of packages once and answers lookups in it. The built-in package is row 0 with
 * fields set by hand; the other rows come from familyPackage, which derives their file names from
 * one stem. LookupPackage hands out pointers into the table and familyDlls collects the DLL names
 * from it, so a new row reaches both.
 */
#include "setup/packageinfo.h"

#include "platform/kzaudio/kzaudio.h"

namespace setup {

const platform::Guid kAudioDriverInterfaceClass = kzaudio::GUID_DEVINTERFACE_KZAUDIO;
const platform::Guid kMmeAdapterInterfaceClass = {
    0x7C2E94A1, 0x5B3D, 0x4F08, {0x8E, 0x61, 0x2A, 0xD4, 0x93, 0x0B, 0x6C, 0x57}};

namespace {

// Other products of the family: their kernel drivers come with the family's MME adapter.
PackageInfo familyPackage(const char* identity, const char* product, const char* stem) {
    // The stem KZDACU gives KZDACU.dll, KZDACU.inf and KZDACU.sys, and the product USB Audio DAC
    // the name Veltrona USB Audio DAC drivers.
    PackageInfo p;
    p.identity = identity;
    p.displayName = std::string("Veltrona ") + product + " drivers";
    p.asioDll = std::string(stem) + ".dll";
    p.infFiles = {std::string(stem) + ".inf", kMmeAdapterInf};
    p.driverFiles = {std::string(stem) + ".sys", kMmeAdapterDriver};
    p.interfaceClass1 = kAudioDriverInterfaceClass; // the MME adapter's devices go with the last package only
    return p;
}

std::vector<PackageInfo> buildTable() {
    PackageInfo arcus;
    arcus.identity = kBuiltInIdentity;
    arcus.displayName = "Veltrona Arcus 12 USB drivers";
    arcus.asioDll = "ARCUS12U.dll";
    arcus.infFiles = {"ARCUS12U.inf"};
    arcus.driverFiles = {"ARCUS12U.sys"};
    arcus.interfaceClass1 = kAudioDriverInterfaceClass;
    arcus.bitmap = std::nullopt;
    arcus.hideAgreement = true;

    // Order matters: the Arcus package takes index 0, so QUILLEN, QUILLENC1 and QUILLENC2 land on
    // 3, 4 and 5, which are set by index below. A row put in before them shifts those numbers.
    std::vector<PackageInfo> table{arcus};
    table.push_back(familyPackage("TARVO4", "Tarvo Four USB", "TARVO4U"));
    table.push_back(familyPackage("TARVO5", "Tarvo Five USB", "TARVO5U"));
    table.push_back(familyPackage("QUILLEN", "Quillen Mix USB", "QUILLENU"));
    table.push_back(familyPackage("QUILLENC1", "Quillen Mix C1 USB", "QUILLC1U"));
    table.push_back(familyPackage("QUILLENC2", "Quillen Mix C2 USB", "QUILLC2U"));
    table.push_back(familyPackage("SHORT1", "Short One USB", "SHORT1U"));
    table.push_back(familyPackage("SHORT2", "Short Two USB", "SHORT2U"));
    table.push_back(familyPackage("SHORT8A", "Short Eight A USB", "SHORT8AU"));
    table.push_back(familyPackage("SHORT8B", "Short Eight B USB", "SHORT8BU"));
    table.push_back(familyPackage("CODEC", "USB Audio CODEC", "KZCODECU"));
    table.push_back(familyPackage("DAC", "USB Audio DAC", "KZDACU"));
    table.push_back(familyPackage("ENDIAN24", "Endian 24 USB", "ENDIAN24"));
    table.push_back(familyPackage("SPLIT96", "Split 96 USB", "SPLIT96U"));
    // The Quillen mixers' licence has clauses of its own.
    table[3].extraClauses = true;
    table[4].extraClauses = true;
    table[5].extraClauses = true;
    return table;
}

} // namespace

const std::vector<PackageInfo>& packageTable() {
    // Built at the first call and constant from then on, so row pointers such as the installer's
    // m_package stay valid.
    static const std::vector<PackageInfo> table = buildTable();
    return table;
}

const PackageInfo* LookupPackage(const std::string& identity) {
    // The comparison is exact, including case; an identity without a row gives null.
    for (const auto& row : packageTable())
        if (row.identity == identity)
            return &row;
    return nullptr;
}

const std::vector<std::string>& familyDlls() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& row : packageTable())
            list.push_back(row.asioDll);
        list.push_back("QUILLENX.dll"); // the Quillen package's mixer DLL, a second ASIO driver
        return list;
    }();
    return names;
}

} // namespace setup
