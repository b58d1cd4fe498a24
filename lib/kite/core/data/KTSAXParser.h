#pragma once
// Reads XML as a stream of element-start, element-end and text events handed
// to a KTSAXDelegator (the tile-map reader is one). Malformed XML is refused
// as a whole: parse returns false with a log line and delivers no event.

namespace kite {

class KTSAXDelegator;

class KTSAXParser
{
public:
    KTSAXParser() = default;

    /// Nothing to prepare; true.
    bool init();
    /// Not owned; the delegator must outlive the parse.
    void setDelegator(KTSAXDelegator* pDelegator) { m_pDelegator = pDelegator; }

    /// Parses the first dataLength bytes; false for malformed XML or without
    /// a delegator.
    bool parse(const char* xmlData, unsigned int dataLength);
    /// Reads the file through the search paths (deciphering packed files);
    /// false when it cannot be read or is empty.
    bool parse(const char* filename);

private:
    KTSAXDelegator* m_pDelegator = nullptr;
};

} // namespace kite
