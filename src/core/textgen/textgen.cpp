// Turns the message-text table (resources/texts/messages.tsv) into C++:
//   uFrmResourceTexts.h   one `extern QString strtxt...;` per key and the table type
//   uFrmResourceTexts.cpp the variables and the table with the four texts of each key
// Code that names a key missing from the table therefore does not build.
//
// Table format: UTF-8, one row per line, fields separated by one tab:
//   key <tab> English <tab> Polish <tab> German <tab> Spanish
// The first row that is not blank and not a comment ('#' first) is the header.
// Texts are taken exactly as they stand (leading and trailing blanks included).
//
// Usage: tarvalo_textgen <table.tsv> <output folder>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguages = 4; // Polish, English, German, Spanish: the dispatcher's ids 1..4

struct Row
{
    int line = 0;
    std::string key;
    std::string text[kLanguages]; // in language-id order
};

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool validKey(const std::string &key)
{
    static const std::string prefix = "strtxt";
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Strict UTF-8 check, so that a table saved in another code page fails the build
// instead of showing broken letters.
bool validUtf8(const std::string &s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        const unsigned int minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string cLiteral(const std::string &s)
{
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '"') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += ch; // UTF-8 bytes as they are: sources are UTF-8
        }
    }
    out += '"';
    return out;
}

bool readTable(const std::string &path, std::vector<Row> &rows)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot open\n";
        return false;
    }
    // Columns of the file in the order they stand; mapped to language ids below.
    static const char *const header[] = {"key", "en", "pl", "de", "es"};
    static const int columnToLanguage[] = {-1, 1, 0, 2, 3};

    bool ok = true;
    bool headerSeen = false;
    std::set<std::string> seen;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (line.empty() || line[0] == '#')
            continue;
        const auto fields = splitTabs(line);
        if (!headerSeen) {
            headerSeen = true;
            bool good = fields.size() == 5;
            for (std::size_t i = 0; good && i < 5; ++i)
                good = fields[i] == header[i];
            if (!good) {
                std::cerr << path << ":" << lineNo << ": header must be: key, en, pl, de, es (tab-separated)\n";
                return false;
            }
            continue;
        }
        if (fields.size() != 5) {
            std::cerr << path << ":" << lineNo << ": expected 5 tab-separated fields, found " << fields.size() << "\n";
            ok = false;
            continue;
        }
        Row row;
        row.line = lineNo;
        row.key = fields[0];
        if (!validKey(row.key)) {
            std::cerr << path << ":" << lineNo << ": invalid key '" << row.key << "'\n";
            ok = false;
            continue;
        }
        if (!seen.insert(row.key).second) {
            std::cerr << path << ":" << lineNo << ": duplicate key " << row.key << "\n";
            ok = false;
            continue;
        }
        for (int col = 1; col < 5; ++col) {
            if (!validUtf8(fields[col])) {
                std::cerr << path << ":" << lineNo << ": text of " << header[col] << " is not UTF-8\n";
                ok = false;
            }
            row.text[columnToLanguage[col]] = fields[col];
        }
        if (row.text[1].empty()) {
            std::cerr << path << ":" << lineNo << ": " << row.key << " has no English text\n";
            ok = false;
        }
        rows.push_back(row);
    }
    if (!headerSeen) {
        std::cerr << path << ": no header row\n";
        return false;
    }
    if (rows.empty()) {
        std::cerr << path << ": no texts\n";
        return false;
    }
    return ok;
}

// Writes only when the content changed, so that a new translation does not
// rebuild everything that includes the header.
bool writeIfChanged(const std::string &path, const std::string &content)
{
    {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::ostringstream current;
            current << old.rdbuf();
            if (current.str() == content)
                return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << path << ": cannot write\n";
        return false;
    }
    out << content;
    out.close();
    if (!out) {
        std::cerr << path << ": write failed\n";
        return false;
    }
    return true;
}

std::string makeHeader(const std::vector<Row> &rows)
{
    std::ostringstream h;
    h << "// Generated by tarvalo_textgen from resources/texts/messages.tsv. Do not edit.\n"
         "#pragma once\n\n"
         "#include <QString>\n\n"
         "// The message texts that code shows, in the active language (TFormResources fills them).\n";
    for (const auto &row : rows)
        h << "extern QString " << row.key << ";\n";
    h << "\nnamespace MessageTextTable {\n"
         "struct Row\n"
         "{\n"
         "    const char *key;\n"
         "    QString *variable;\n"
         "    const char *text[4]; // UTF-8, by language id - 1: Polish, English, German, Spanish\n"
         "};\n"
         "inline constexpr int rowCount = "
      << rows.size()
      << ";\n"
         "extern const Row rows[rowCount];\n"
         "} // namespace MessageTextTable\n";
    return h.str();
}

std::string makeSource(const std::vector<Row> &rows)
{
    std::ostringstream c;
    c << "// Generated by tarvalo_textgen from resources/texts/messages.tsv. Do not edit.\n"
         "#include \"core/uFrmResourceTexts.h\"\n\n";
    for (const auto &row : rows)
        c << "QString " << row.key << ";\n";
    c << "\nnamespace MessageTextTable {\n"
         "const Row rows[rowCount] = {\n";
    for (const auto &row : rows) {
        c << "    {\"" << row.key << "\", &" << row.key << ", {";
        for (int i = 0; i < kLanguages; ++i)
            c << (i ? ", " : "") << cLiteral(row.text[i]);
        c << "}},\n";
    }
    c << "};\n"
         "} // namespace MessageTextTable\n";
    return c.str();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: tarvalo_textgen <table.tsv> <output folder>\n";
        return 2;
    }
    std::vector<Row> rows;
    if (!readTable(argv[1], rows))
        return 1;
    const std::string dir = argv[2];
    if (!writeIfChanged(dir + "/uFrmResourceTexts.h", makeHeader(rows)))
        return 1;
    if (!writeIfChanged(dir + "/uFrmResourceTexts.cpp", makeSource(rows)))
        return 1;
    return 0;
}
