/*
 * Converts between XML property lists and trees of engine objects. Reading parses the data with
 * tinyxml2 and walks it with convert, which recurses through convertDict and convertArray; each
 * level holds its new object in an Owned, so a false return releases what was built so far on the
 * way up. Numbers are normalised to decimal text by integerText and realText. Writing recurses in
 * the same way through writeDict and writeValue over an ExactTextPrinter, whose escaping is
 * matched to how the parser in createObjectWithData treats white space.
 */
#include "kite/core/platform/ios/KTPropertyListSerialization.h"

#include "kite/core/data/KTNumberText.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// Owns one reference to a converted value until it is handed on.
struct Owned {
    KTObject* object = nullptr;
    ~Owned()
    {
        if (object != nullptr)
            object->release();
    }
    KTObject* take()
    {
        KTObject* o = object;
        object = nullptr;
        return o;
    }
};

// White space as the XML reader sees it (it drops text made only of it).
bool isXMLSpace(char c)
{
    // strchr also finds the terminating null, so that character is ruled out first.
    return c != '\0' && strchr(" \t\n\v\f\r", c) != nullptr;
}

bool isBlank(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        if (!isXMLSpace(*text))
            return false;
    return true;
}

// Writes text so that the reader gives back exactly its bytes: besides the
// markup characters, a carriage return becomes a character reference (the
// reader turns raw CR and CRLF into LF), and so does the first character of
// text made only of white space (the reader drops such text).
class ExactTextPrinter : public tinyxml2::XMLPrinter
{
public:
    void PushExactText(const std::string& text)
    {
        // Empty stock text first: it closes the open tag and keeps the
        // closing tag on the same line (no indentation enters the text).
        PushText("");
        // Two spaces come out as &#32; followed by a plain space, since one reference is enough to
        // make the reader keep the text.
        const bool blank = !text.empty() && isBlank(text.c_str());
        std::string out;
        out.reserve(text.size() + 16);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (c == '\r' || (blank && i == 0))
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            else
                out += c;
        }
        // Write sends the bytes as they are; PushText would escape the ampersands again.
        Write(out.data(), out.size());
    }
};

// The element's text (all its text and CDATA children); false when it holds
// elements.
bool elementText(const XMLElement* element, std::string& text)
{
    text.clear();
    for (const XMLNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        // Pieces split by a comment are joined, so "ab", a comment and "cd" give "abcd".
        if (child->ToText() != nullptr)
            text += child->Value();
        else if (child->ToElement() != nullptr)
            return false;
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Decimal or 0x-prefixed hexadecimal, signed or unsigned 64-bit.
bool integerText(const std::string& raw, std::string& out)
{
    // For "-0x1F" the sign moves start to 1 and the prefix moves it to 3; strtoull reads "1F" in
    // base 16 as 31, and the result is "-31".
    std::string text = trimmed(raw);
    bool negative = !text.empty() && text[0] == '-';
    size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int base = 10;
    if (text.compare(start, 2, "0x") == 0 || text.compare(start, 2, "0X") == 0) {
        base = 16;
        start += 2;
    }
    // strtoull would itself accept spaces or another sign here, so "--5" has to be refused before
    // the call. A letter such as the "f" of a decimal "ff" gets past this test and is caught by
    // the end check.
    if (start >= text.size() || !isxdigit(static_cast<unsigned char>(text[start])))
        return false;
    const char* digits = text.c_str() + start;
    char* end = nullptr;
    // strtoull reports overflow through errno and does not clear it on success, hence the reset.
    errno = 0;
    unsigned long long magnitude = strtoull(digits, &end, base);
    if (errno != 0 || *end != '\0')
        return false;
    if (!negative) {
        out = std::to_string(magnitude);
        return true;
    }
    // The lowest signed value, -9223372036854775808, has a magnitude one above INT64_MAX. Without
    // a minus sign the range goes up to 18446744073709551615.
    if (magnitude > static_cast<unsigned long long>(INT64_MAX) + 1)
        return false;
    out = magnitude == 0 ? "0" : "-" + std::to_string(magnitude);
    return true;
}

// The shortest decimal text that reads back as the same double.
bool realText(const std::string& raw, std::string& out)
{
    std::string text = trimmed(raw);
    // Without this test strtod would stop at the end of the empty text, which would then pass as
    // 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    if (*end != '\0')
        return false;
    out = ktNumberText(value);
    return true;
}

bool convert(const XMLElement* element, Owned& out);

bool convertDict(const XMLElement* element, Owned& out)
{
    auto* dict = new KTDictionary();
    // Handed to out at once, so that the early returns below leave the partial dictionary to be
    // released by the caller's Owned.
    out.object = dict;
    for (const XMLNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToText() != nullptr) {
            if (!isBlank(node->Value()))
                return false;
            continue;
        }
        const XMLElement* keyElement = node->ToElement();
        if (keyElement == nullptr)
            continue;
        std::string key;
        if (strcmp(keyElement->Name(), "key") != 0 || !elementText(keyElement, key))
            return false;
        const XMLElement* valueElement = keyElement->NextSiblingElement();
        Owned value;
        if (valueElement == nullptr || !convert(valueElement, value))
            return false;
        // A skipped date or data leaves no object, and its key is dropped with it. value releases
        // its reference at the end of the pass, so the dictionary must hold one of its own.
        if (value.object != nullptr)
            dict->setObject(value.object, key);
        // Moves on to the value, so that the loop's step lands behind it; otherwise the value
        // would be read as the next key.
        node = valueElement;
    }
    return true;
}

bool convertArray(const XMLElement* element, Owned& out)
{
    auto* array = new KTArray();
    out.object = array;
    for (const XMLNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToText() != nullptr) {
            if (!isBlank(node->Value()))
                return false;
            continue;
        }
        const XMLElement* item = node->ToElement();
        if (item == nullptr)
            continue;
        Owned value;
        if (!convert(item, value))
            return false;
        // A skipped item leaves no gap: an integer, a date and a string give an array of two.
        if (value.object != nullptr)
            array->addObject(value.object);
    }
    return true;
}

// false for malformed input; true with out.object null for a skipped kind.
bool convert(const XMLElement* element, Owned& out)
{
    const char* name = element->Name();
    if (strcmp(name, "dict") == 0)
        return convertDict(element, out);
    if (strcmp(name, "array") == 0)
        return convertArray(element, out);
    if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
        out.object = new KTString(name[0] == 't' ? "1" : "0");
        return element->FirstChildElement() == nullptr;
    }
    if (strcmp(name, "date") == 0 || strcmp(name, "data") == 0)
        return true;
    std::string text;
    if (!elementText(element, text))
        return false;
    if (strcmp(name, "string") == 0) {
        out.object = new KTString(text);
        return true;
    }
    std::string number;
    // An element name not handled by now ends in false, which fails the whole list.
    if (strcmp(name, "integer") == 0 ? integerText(text, number)
        : strcmp(name, "real") == 0  ? realText(text, number)
                                     : false) {
        out.object = new KTString(number);
        return true;
    }
    return false;
}

void writeValue(ExactTextPrinter& printer, KTObject* object);

void writeDict(ExactTextPrinter& printer, KTDictionary* dict)
{
    printer.OpenElement("dict");
    KTDICT_FOREACH(dict, element)
    {
        KTObject* value = element->getObject();
        // Tested before the key is written, because a key with no value after it would be refused
        // on reading.
        if (dynamic_cast<KTString*>(value) == nullptr && dynamic_cast<KTArray*>(value) == nullptr
            && dynamic_cast<KTDictionary*>(value) == nullptr)
            continue;
        printer.OpenElement("key");
        // Integer-keyed dictionaries keep their keys as decimal text.
        if (dict->getDictType() == KTDictionary::kKTDictInt)
            printer.PushText(std::to_string(element->getIntKey()).c_str());
        else
            printer.PushExactText(element->getStrKey());
        printer.CloseElement();
        writeValue(printer, value);
    }
    printer.CloseElement();
}

// Null and other classes match no branch and write nothing, so in an array the later values move
// up.
void writeValue(ExactTextPrinter& printer, KTObject* object)
{
    if (auto* dict = dynamic_cast<KTDictionary*>(object)) {
        writeDict(printer, dict);
    } else if (auto* array = dynamic_cast<KTArray*>(object)) {
        printer.OpenElement("array");
        for (unsigned int i = 0; i < array->count(); ++i)
            writeValue(printer, array->data->arr[i]);
        printer.CloseElement();
    } else if (auto* string = dynamic_cast<KTString*>(object)) {
        printer.OpenElement("string");
        printer.PushExactText(std::string(string->getCString(), string->length()));
        printer.CloseElement();
    }
}

} // namespace

KTObject* KTPropertyListSerialization::createObjectWithData(const char* data, size_t length)
{
    if (data == nullptr || length == 0) {
        KTLog("KTPropertyListSerialization: no data");
        return nullptr;
    }
    // PRESERVE_WHITESPACE keeps the spaces and line breaks inside strings, which collapsing would
    // lose.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        KTLog("KTPropertyListSerialization: malformed XML (%s)", document.ErrorStr());
        return nullptr;
    }
    const XMLElement* root = document.RootElement();
    // The plist wrapper is optional. Inside it the first element is the value, and an empty
    // wrapper leaves root null.
    if (root != nullptr && strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement();
    Owned value;
    if (root == nullptr || !convert(root, value)) {
        KTLog("KTPropertyListSerialization: not a well-formed property list");
        return nullptr;
    }
    // Null, without a log line, when the root is a date or data.
    return value.take();
}

std::string KTPropertyListSerialization::dataWithDictionary(KTDictionary* dict)
{
    ExactTextPrinter printer;
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    // A null dictionary gives an empty plist element, for which createObjectWithData returns null.
    if (dict != nullptr)
        writeDict(printer, dict);
    printer.CloseElement();
    // CStrSize counts the terminating null, which the string must not contain.
    return std::string(printer.CStr(), printer.CStrSize() - 1);
}

} // namespace kite
