// sim_driver_files ARCUS12U.INF FOLDER: writes the generated in-box driver files into FOLDER (laid
// out as the Windows folder): INF/kzusbaud.inf, naming every product of the catalogue that is not
// the Arcus 12 USB for the kernel audio driver, and SYSTEM32/DRIVERS/ARCUS12U.sys, the driver's
// stand-in file with a version record of the INF's DriverVer.

#include "sim/catalog/products.h"
#include "sim/drivers/version_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The version after the comma of the INF's "DriverVer = date,version" line.
std::string driverVersionOf(const std::string& inf) {
    std::istringstream lines(inf);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("DriverVer", 0) != 0)
            continue;
        auto comma = line.find(',');
        return comma == std::string::npos ? std::string() : line.substr(comma + 1);
    }
    return {};
}

std::string familyInf() {
    std::string models, strings;
    int n = 0;
    for (const auto& product : sim::productCatalogue()) {
        if (product.family == sim::Family::Arcus)
            continue; // ARCUS12U.inf and kbx3up.inf serve the interface
        // The product ID belongs to the personality, so a product with several gets one model line
        // for each, all showing the same product name.
        for (const auto& personality : product.personalities) {
            char line[160];
            // Doubled percent signs print as one, so n = 0 gives %Device0%, a reference that the
            // matching entry in [Strings] resolves. IDs are padded to four hex digits, as USB
            // hardware IDs require: 0x7A becomes 007A.
            std::snprintf(line, sizeof line, "%%Device%d%% = KZUSBAUD.Install, USB\\VID_%04X&PID_%04X\n", n,
                          product.vendorId, personality.productId);
            models += line;
            // n goes up only here, after the model line has used it, so both lines carry the same
            // number. It runs on across products, which keeps the string keys unique.
            strings += "Device" + std::to_string(n++) + " = \"" + product.productName + "\"\n";
        }
    }
    return "; kzusbaud.inf: installs the kernel audio driver for every USB audio device it serves other\n"
           "; than the Arcus 12 USB. Made from the product catalogue when the simulation is built.\n\n"
           "[Version]\nSignature = \"$Windows NT$\"\nClass = MEDIA\n"
           "ClassGUID = {4d36e96c-e325-11ce-bfc1-08002be10318}\nProvider = %Mfg%\n"
           "DriverVer = 03/14/2005,5.12.0.3\n\n"
           "[DestinationDirs]\nKZUSBAUD.CopyFiles = 12\n\n"
           "[Manufacturer]\n%Mfg% = Family\n\n[Family]\n" +
           models +
           "\n[KZUSBAUD.Install]\nCopyFiles = KZUSBAUD.CopyFiles\n\n[KZUSBAUD.CopyFiles]\nARCUS12U.sys\n\n"
           "[KZUSBAUD.Install.Services]\nAddService = arcus12u, 0x00000002, KZUSBAUD.Service\n\n"
           "[KZUSBAUD.Service]\nServiceType = 1\nStartType = 3\nErrorControl = 1\n"
           "ServiceBinary = %12%\\ARCUS12U.sys\n\n[Strings]\nMfg = \"USB audio devices\"\n" +
           strings;
}

std::string driverFile(const sim::FileVersion& version) {
    std::string bytes = "ARCUS12U.sys: stand-in for the Arcus 12 USB kernel audio driver. The simulation\n"
                        "(sim/kernel) plays the driver; this file carries its version record.\n";
    // findFileVersion looks only at offsets divisible by 4, so the record must start on one. The
    // outer % 4 turns a padding of 4 into 0 when the text already ends on a boundary.
    bytes.append((4 - bytes.size() % 4) % 4, '\0');
    return bytes + sim::versionRecord(version);
}

bool write(const std::filesystem::path& file, const std::string& bytes) {
    // Opening a file does not create its folders, so INF and SYSTEM32/DRIVERS must exist
    // beforehand. Otherwise the stream is in a failed state and the message below is printed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (out)
        return true;
    std::fprintf(stderr, "sim_driver_files: cannot write %s\n", file.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sim_driver_files ARCUS12U.INF FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened yields an empty string and ends in the DriverVer message below.
    std::string inf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto version = sim::parseFileVersion(driverVersionOf(inf));
    if (!version) {
        std::fprintf(stderr, "sim_driver_files: %s has no DriverVer version\n", argv[1]);
        return 2;
    }
    std::filesystem::path folder = argv[2];
    // If the INF cannot be written, the driver file is not attempted. The name ARCUS12U.sys must
    // stay the same as in the CopyFiles and ServiceBinary entries of familyInf.
    return write(folder / "INF" / "kzusbaud.inf", familyInf()) &&
                   write(folder / "SYSTEM32" / "DRIVERS" / "ARCUS12U.sys", driverFile(*version))
               ? 0
               : 2;
}
