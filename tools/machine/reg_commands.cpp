/*
 * Queries, sets, deletes and exports registry keys and values from the command line. runReg picks
 * the subcommand by its first word and hands on the rest. Each subcommand turns its key argument
 * into a KeyArg with parseKey, opens what it needs through an OpenKey that closes itself, and
 * sends a failed status through report. That function gives a missing key or value its own exit
 * status, apart from other errors.
 */
#include "platform/registry/names.h"
#include "platform/registry/tree.h"
#include "tools/machine/commands.h"
#include "tools/machine/reg_access.h"
#include "tools/machine/reg_format.h"

#include <algorithm>
#include <cstdio>

using namespace platform::registry;

namespace machine_tool {

namespace {

// A key argument taken apart: root and subPath go to the registry calls, text goes to messages and
// export headings.
struct KeyArg {
    Key root = nullptr;
    std::string subPath;
    std::string text; // as the user wrote it, with the root's long name
};

bool parseKey(const std::string& text, KeyArg* key) {
    if (!parseKeyPath(text, &key->root, &key->subPath))
        return false;
    // Trailing backslashes are dropped, so "HKLM\Software\" and "HKLM\Software" name the same key,
    // and "HKLM\" leaves an empty subPath, which remove relies on to recognise a root.
    while (!key->subPath.empty() && key->subPath.back() == '\\')
        key->subPath.pop_back();
    key->text = rootName(key->root) + (key->subPath.empty() ? "" : "\\" + key->subPath);
    return true;
}

// Returns the failed status, so callers can return it directly.
int badKey(const std::string& text) {
    return fail("not a registry key: \"" + text + "\" (write HKLM\\..., HKCU\\... or HKCR\\...)");
}

// Turns a failed call into the program's message and exit status.
int report(Status status, const std::string& what) {
    // Not an error in the usual sense: a script can test for a key or value by this exit status,
    // so it gets a plain message without a number.
    if (status == kFileNotFound) {
        std::fprintf(stderr, "machine: %s does not exist\n", what.c_str());
        return kAbsent;
    }
    // Read first, before another call can change the last error it describes.
    std::string detail = lastErrorText();
    return fail(what + ": error " + std::to_string(status) + (detail.empty() ? "" : " (" + detail + ")"));
}

void printValue(const Value& v) {
    std::printf("%s\t%s\t%s\n", displayValueName(v.name).c_str(), typeName(v.type).c_str(),
                displayData(v.type, v.bytes).c_str());
}

// The value as listed by the key, so that its name shows in the case it was created with.
Value withStoredName(Key key, Value v) {
    // Only the name is replaced; type and data stay as already read. If the listing fails, the
    // value is still shown, under the name the user typed.
    std::vector<Value> all;
    if (readValues(key, &all) != kSuccess)
        return v;
    for (const auto& stored : all)
        if (sameName(stored.name, v.name))
            v.name = stored.name;
    return v;
}

// With a NAME it prints that one value, otherwise all values of the key. Subkeys are not listed.
int query(const Args& args) {
    if (args.empty() || args.size() > 2)
        return fail("usage: machine reg query KEY [NAME]");
    KeyArg k;
    if (!parseKey(args[0], &k))
        return badKey(args[0]);
    OpenKey key;
    if (Status s = openKey(k.root, k.subPath, key.out()); s != kSuccess)
        return report(s, "key " + k.text);
    if (args.size() == 2) {
        Value v;
        std::string name = valueNameFromArg(args[1]);
        if (Status s = readValue(key.get(), name, &v); s != kSuccess)
            return report(s, "value \"" + displayValueName(name) + "\" of " + k.text);
        printValue(withStoredName(key.get(), v));
        return kDone;
    }
    std::vector<Value> values;
    if (Status s = readValues(key.get(), &values); s != kSuccess)
        return report(s, "values of " + k.text);
    for (const auto& v : values)
        printValue(v);
    return kDone;
}

// DATA is converted completely before the key is touched, so a malformed number or byte string
// does not leave a newly created empty key behind.
int set(const Args& args) {
    if (args.size() != 4)
        return fail("usage: machine reg set KEY NAME dword|sz|binary DATA");
    KeyArg k;
    if (!parseKey(args[0], &k))
        return badKey(args[0]);
    std::string bytes;
    ValueType type;
    if (args[2] == "dword") {
        auto n = parseDword(args[3]);
        if (!n)
            return fail("not a 32-bit number: \"" + args[3] + "\" (decimal, or hex with 0x)");
        // A dword is stored lowest byte first, whatever the host's byte order: 0x12345678 becomes
        // 78 56 34 12.
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((*n >> (8 * i)) & 0xFF);
        type = ValueType::Dword;
    } else if (args[2] == "sz") {
        // The terminating zero is part of the stored data, so "ab" is written as three bytes.
        bytes = args[3] + '\0';
        type = ValueType::Sz;
    } else if (args[2] == "binary") {
        auto b = parseHexBytes(args[3]);
        if (!b)
            return fail("not hex bytes: \"" + args[3] + "\" (e.g. \"01 02 ff\")");
        bytes = *b;
        type = ValueType::Binary;
    } else {
        return fail("unknown value type \"" + args[2] + "\" (dword, sz or binary)");
    }
    OpenKey key;
    // createKey rather than openKey: setting a value also makes the key when it is missing.
    if (Status s = createKey(k.root, k.subPath, key.out()); s != kSuccess)
        return report(s, "key " + k.text);
    Status s = setValue(key.get(), valueNameFromArg(args[1]), type, bytes.data(),
                        static_cast<std::uint32_t>(bytes.size()));
    return s == kSuccess ? kDone : report(s, "value \"" + args[1] + "\" of " + k.text);
}

// Takes its arguments by value because it erases --tree from them. The option may stand anywhere,
// and once it is gone the words left are KEY and perhaps NAME.
int remove(Args args) {
    auto tree = std::find(args.begin(), args.end(), "--tree");
    bool wholeTree = tree != args.end();
    if (wholeTree)
        args.erase(tree);
    if (args.empty() || args.size() > 2)
        return fail("usage: machine reg delete KEY [NAME] [--tree]");
    KeyArg k;
    if (!parseKey(args[0], &k))
        return badKey(args[0]);
    // With a NAME only that value goes; --tree has no effect here.
    if (args.size() == 2) {
        OpenKey key;
        if (Status s = openKey(k.root, k.subPath, key.out()); s != kSuccess)
            return report(s, "key " + k.text);
        std::string name = valueNameFromArg(args[1]);
        Status s = deleteValue(key.get(), name);
        return s == kSuccess ? kDone : report(s, "value \"" + displayValueName(name) + "\" of " + k.text);
    }
    // Stops before deleteTree could be called with an empty path, which would mean everything
    // under the root.
    if (k.subPath.empty())
        return fail("a root key cannot be deleted: " + k.text);
    Status s = wholeTree ? deleteTree(k.root, k.subPath) : deleteKey(k.root, k.subPath);
    // Without --tree, access denied is read as the sign that the key still has subkeys, and the
    // message names the option that helps.
    if (s == kAccessDenied && !wholeTree)
        return fail(k.text + " has subkeys; add --tree to delete it with them");
    return s == kSuccess ? kDone : report(s, "key " + k.text);
}

// The key and everything below it, each key's section before its subkeys' sections.
Status exportKey(const KeyArg& k) {
    std::vector<TreeKey> tree;
    if (Status s = readTree(k.root, k.subPath, &tree); s != kSuccess)
        return s;
    // TreeKey gives only a name and a depth, so the full path is rebuilt here. This needs readTree
    // to list a parent before its children.
    std::string path;
    std::vector<std::size_t> ends; // the length of the path at each depth down to the current key
    for (const auto& key : tree) {
        if (key.depth == 0) {
            path = k.text;
        } else {
            // Cuts the path back to the parent and appends the name. After "R\A\B" at depth 2,
            // ends holds 1, 3, 5; a key C at depth 1 cuts to ends[0], which is 1, and gives "R\C".
            path.resize(ends[key.depth - 1]);
            path += "\\" + key.name;
        }
        // Forgets the lengths of deeper keys from the previous branch, so that the push below
        // lands at index key.depth.
        ends.resize(key.depth);
        ends.push_back(path.size());
        std::printf("%s\n", sectionLine(path).c_str());
        for (const auto& v : key.values)
            std::printf("%s\n", exportLine(v.name, v.type, v.bytes).c_str());
        std::printf("\n");
    }
    return kSuccess;
}

int exportKeys(const Args& args) {
    if (args.size() > 1)
        return fail("usage: machine reg export [KEY]");
    std::vector<KeyArg> keys;
    // Without a KEY both roots are exported, one after the other; with one, the loop ends after
    // its first pass.
    for (const char* root : {"HKLM", "HKCU"}) {
        KeyArg k;
        parseKey(args.empty() ? root : args[0], &k);
        if (!args.empty() && !parseKey(args[0], &k))
            return badKey(args[0]);
        keys.push_back(k);
        if (!args.empty())
            break;
    }
    // Printed once for the whole output, and only after the key argument has been accepted. A
    // later read error leaves the sections already printed in place.
    std::printf("Windows Registry Editor Version 5.00\n\n");
    for (const auto& k : keys)
        if (Status s = exportKey(k); s != kSuccess)
            return report(s, "key " + k.text);
    return kDone;
}

} // namespace

int runReg(const Args& args) {
    if (args.empty())
        return fail("usage: machine reg query|set|delete|export ...");
    Args rest(args.begin() + 1, args.end());
    if (args[0] == "query")
        return query(rest);
    if (args[0] == "set")
        return set(rest);
    if (args[0] == "delete")
        return remove(rest);
    if (args[0] == "export")
        return exportKeys(rest);
    return fail("unknown reg command \"" + args[0] + "\" (query, set, delete, export)");
}

} // namespace machine_tool
