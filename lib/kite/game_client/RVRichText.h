#pragma once
// A marked-up text (see TextArray) shown as system-font labels, one or more
// per run, laid out left to right and wrapped at a maximum width. The text
// hangs below the node's origin: the first line's bottom is at minus the
// first label's height, each further line one overflowing label's height
// lower. The markup is parsed at creation; the labels are made each time the
// node enters the running scene. Main thread.

#include "kite/core/nodes/KTNode.h"

#include <string>
#include <vector>

namespace kite {

class KTLabelTTF;
class TextArray;

class RVRichText : public KTNode
{
public:
    /// Autoreleased; nothing parsed.
    static RVRichText* create();
    /// Wraps at the parent's width.
    static RVRichText* createWithString(const char* text, float fontSize, const char* fontName, const ktColor3B& color);
    /// maxWidth in points; 0 or less: the parent's width.
    static RVRichText* createWithStringAndMaxWitdh(const char* text, float fontSize, const char* fontName,
                                                   const ktColor3B& color, int maxWidth);

    ~RVRichText() override;

    /// Height 0.
    bool init() override;
    /// Lays the text out anew (earlier labels removed).
    void onEnter() override;

    TextArray* getTextArray() const { return m_runs; }
    int getLineCount() const { return m_lines; }

private:
    void setRuns(TextArray* runs);
    void layout();
    void removeLabels();
    /// Places label at the pen, wrapping what does not fit.
    void placeSegment(KTLabelTTF* label);
    void addLabel(KTLabelTTF* label);
    /// The end of the longest prefix of text that fits in room when drawn by
    /// label (left holding that prefix); at least one character on an empty line.
    std::string::size_type fittingPrefix(KTLabelTTF* label, const std::string& text, float room) const;

    TextArray* m_runs = nullptr; // retained
    std::vector<KTLabelTTF*> m_labels; // retained; children while laid out
    float m_x = 0;
    float m_y = 0;
    float m_height = 0;
    float m_maxWidth = 0;
    int m_lines = 0;
};

} // namespace kite
