// Writing the store out: the header with the item ids, the packed text as a data file, and the
// packed text as generated source files that rebuild it line by line into a KzByteBuffer.
// The file formats are fixed; the driver's compiled-in resources are made this way.

#include "kztools/inc/kzresourcestore.h"

#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzlzwcodec.h"
#include "kztools/inc/kzresourceitem.h"
#include "kztools/inc/kztext64.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* kRule = "////////////////////////////////";

// Closes the file when it goes out of scope.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) {
    return File(fopen(path.c_str(), mode));
}

void writeHeaderTable(FILE* header, const KzSortedList& table, const char* title) {
    fprintf(header, "\n// %s\n", title);
    for (int32_t i = 0; i < table.count(); ++i) {
        auto* item = static_cast<const KzResourceItem*>(table.at(i));
        fprintf(header, "#define %-40s %9d\n", item->name().c_str(), static_cast<int>(item->id()));
    }
    fprintf(header, "// END of %s\n\n", title);
}

// Each item goes into a block of its own, so a reader can skip an item it cannot parse.
void writeTable(KzByteBuffer& data, const KzSortedList& table) {
    KzByteBuffer outer;
    for (int32_t i = 0; i < table.count(); ++i) {
        KzByteBuffer inner;
        static_cast<const KzResourceItem*>(table.at(i))->write(inner);
        outer.writeBlock(inner);
    }
    data.writeBlock(outer);
}

std::string sourceFileName(const std::string& baseName, int32_t fileIndex) {
    if (fileIndex == 0)
        return baseName + ".cpp";
    return baseName + "_" + std::to_string(fileIndex) + ".cpp";
}

// Writes source file number fileIndex (0 for the first) with the given lines of text; chained
// files end by calling the function of the next file.
bool writeSourceFile(const std::string& path, int32_t fileIndex, std::string_view text, bool chained) {
    File file = openFile(path, "wt");
    if (!file)
        return false;
    FILE* out = file.get();
    fprintf(out, "%s\n// Kelvarinwerk Resource File %d\n%s\n", kRule, fileIndex, kRule);
    fprintf(out, "#include <kztools/inc/kzbytebuffer.h>\n");
    if (chained)
        fprintf(out, "extern void xgf_buildResources_%d(KzByteBuffer &cBuffer);\n\n", fileIndex + 1);
    if (fileIndex == 0)
        fprintf(out, "void xgf_buildResources(KzByteBuffer &cBuffer){\n");
    else
        fprintf(out, "void xgf_buildResources_%d(KzByteBuffer &cBuffer){\n", fileIndex);
    for (size_t at = 0; at < text.size(); at += KzResourceStore::kLineLength) {
        std::string_view line = text.substr(at, KzResourceStore::kLineLength);
        fprintf(out, "cBuffer.write(\"%.*s\",%d);\n", static_cast<int>(line.size()), line.data(),
                static_cast<int>(line.size()));
    }
    if (chained)
        fprintf(out, "   xgf_buildResources_%d(cBuffer);\n", fileIndex + 1);
    fprintf(out, "}\n%s\n// END of Resource File       //\n%s\n", kRule, kRule);
    return ferror(out) == 0;
}

} // namespace

void KzResourceStore::writeData(KzByteBuffer& data, std::span<const KzByteBuffer> records) const {
    for (const auto& colour : m_palette) {
        data.writeByte(colour.red);
        data.writeByte(colour.green);
        data.writeByte(colour.blue);
    }
    data.writeInt32(static_cast<int32_t>(records.size()));
    for (const auto& record : records) {
        data.writeInt32(record.writePosition());
        data.write(record.data(), record.writePosition());
    }
    writeTable(data, m_strings);
    writeTable(data, m_bitmaps);
}

bool KzResourceStore::generate(const std::string& baseName, std::span<const KzByteBuffer> records,
                               const KzGeneratorLimits& limits, std::vector<std::string>* sourceFiles) const {
    // Limits that would never end a file, or never let one end the chain, are not accepted.
    if (limits.linesPerChainedFile <= 0 || limits.maxLinesPerFile < limits.linesPerChainedFile)
        return false;
    File header = openFile(baseName + ".h", "wt");
    if (!header)
        return false;
    File dataFile = openFile(baseName + ".xrc", "wb");
    if (!dataFile)
        return false;

    FILE* h = header.get();
    fprintf(h, "%s\n// Kelvarinwerk Resource Header//\n%s\n", kRule, kRule);
    fprintf(h, "class KzByteBuffer;\nextern void xgf_buildResources(KzByteBuffer &cBuffer);\n\n");
    writeHeaderTable(h, m_strings, "String resources");
    writeHeaderTable(h, m_bitmaps, "Bitmap resources");
    fprintf(h, "%s\n// END of Resource Header     //\n%s\n", kRule, kRule);
    if (ferror(h) != 0)
        return false;

    KzByteBuffer data;
    writeData(data, records);
    auto codec = std::make_unique<KzLzwCodec>();
    std::vector<uint8_t> packed = codec->compress({data.data(), static_cast<size_t>(data.writePosition())});
    std::string text = kztext64::encode(packed);
    if (fwrite(text.data(), 1, text.size(), dataFile.get()) != text.size())
        return false;

    const size_t lineLength = kLineLength;
    size_t lines = (text.size() + lineLength - 1) / lineLength;
    size_t at = 0;
    for (int32_t fileIndex = 0;; ++fileIndex) {
        bool chained = lines > size_t(limits.maxLinesPerFile);
        size_t taken = chained ? size_t(limits.linesPerChainedFile) : lines;
        std::string path = sourceFileName(baseName, fileIndex);
        std::string_view part = std::string_view(text).substr(at, taken * lineLength);
        if (!writeSourceFile(path, fileIndex, part, chained))
            return false;
        if (sourceFiles)
            sourceFiles->push_back(path);
        at += part.size();
        lines -= taken;
        if (!chained)
            return true;
    }
}
