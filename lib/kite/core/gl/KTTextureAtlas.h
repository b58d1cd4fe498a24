#pragma once
// One texture and an array of textured, coloured quads drawn with a single
// indexed draw call (one per kKTMaxQuadsPerDraw quads beyond that, see
// ktQuadDrawing.h) from a vertex buffer and a vertex array object. Sprite
// batches, atlas and bitmap-font labels, particle batches and tile maps keep
// their quads here. Quads are edited in main memory and the atlas marks
// itself dirty; the next draw re-uploads the vertex data. GL thread only.
//
// Quads are addressed by index 0 .. capacity - 1 and the used ones form a
// prefix of the array (total quads <= capacity). Every operation checks its
// indices and counts: an edit out of range is refused with a log line and
// changes nothing.

#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/objects/KTObject.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTTexture2D;

class KTTextureAtlas : public KTObject
{
public:
    /// Texture from the texture cache (file) or as given; autoreleased, or
    /// null when the texture is missing or memory runs out.
    static KTTextureAtlas* create(const char* file, unsigned int capacity);
    static KTTextureAtlas* createWithTexture(KTTexture2D* texture, unsigned int capacity);

    KTTextureAtlas();
    /// Frees the quads and indices, deletes the buffers and the vertex array
    /// object, releases the texture.
    ~KTTextureAtlas() override;

    /// initWithTexture with the texture the cache loads for file; false when
    /// it loads none.
    bool initWithFile(const char* file, unsigned int capacity);
    /// Retains texture (may be null), allocates capacity zeroed quads and
    /// their indices and creates the GL buffers. False when memory runs out.
    bool initWithTexture(KTTexture2D* texture, unsigned int capacity);

    /// Copies quad to index; total quads grows to index + 1 when below.
    void updateQuad(const ktV3F_C4B_T2F_Quad* quad, unsigned int index);
    /// The quad at index, for the caller to overwrite at once, as updateQuad
    /// would copy it there: total quads grows to index + 1 when below and the
    /// next draw uploads it. Null (logged) for an index not below the capacity.
    ktV3F_C4B_T2F_Quad* quadToUpdate(unsigned int index);
    /// Inserts quad at index (0 .. total quads), moving the quads from index
    /// up by one. Needs room: total quads < capacity.
    void insertQuad(const ktV3F_C4B_T2F_Quad* quad, unsigned int index);
    /// Removes the quad at index (below total quads), closing the gap.
    void removeQuadAtIndex(unsigned int index);
    /// Removes amount quads from index (the run inside the used quads).
    void removeQuadsAtIndex(unsigned int index, unsigned int amount);
    /// Total quads 0 (the data and dirty flag stay).
    void removeAllQuads();
    /// Reallocates to newCapacity quads (total quads cut to it). False when
    /// memory runs out, leaving an empty atlas of capacity 0.
    bool resizeCapacity(unsigned int newCapacity);
    /// Total quads grows by amount (at most up to capacity).
    void increaseTotalQuadsWith(unsigned int amount);
    /// Moves the run of amount quads at oldIndex so that it starts at newIndex.
    void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    /// Moves the quads from index to the end of the used quads so that they
    /// start at newIndex (the run must stay inside the capacity). Not dirty.
    void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    /// Sets amount quads from index to zero bytes. Not dirty.
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    /// drawNumberOfQuads(total quads, 0).
    void drawQuads();
    /// Draws n quads from start in one glDrawElements (per chunk) with the texture on
    /// unit 0, uploading the quads first when dirty. The caller has made the
    /// program current and set its uniforms and the blend function. n is cut
    /// to the quads that exist from start.
    void drawNumberOfQuads(unsigned int n, unsigned int start = 0);

    bool isDirty() const { return m_bDirty || m_uChangedEnd > m_uChangedFirst; }
    /// true: the next draw uploads every quad; false: none.
    void setDirty(bool dirty);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual KTTexture2D* getTexture() { return m_pTexture; }
    /// Retains the new texture before releasing the old one.
    virtual void setTexture(KTTexture2D* texture);
    /// The quad array, for editing in place: marks the atlas dirty.
    virtual ktV3F_C4B_T2F_Quad* getQuads();
    /// Replaces the array pointer (the same pointer: nothing); the atlas owns
    /// the new array (malloc'd, capacity quads) and frees the old one. Not dirty.
    virtual void setQuads(ktV3F_C4B_T2F_Quad* quads);

private:
    void setupIndices();
    void setupVBOandVAO();
    /// Re-specifies both buffers at the current capacity.
    void mapBuffers();
    void uploadQuads();
    /// Uploads only the quads that updateQuad changed since the last upload.
    void uploadChangedQuads();
    /// Whether uploading only the changed quads is cheaper than all of them.
    bool onlyChangedQuadsNeedUpload() const;
    /// Whether [index, index + amount) lies within limit; logs otherwise.
    static bool rangeInside(const char* operation, unsigned int index, unsigned int amount,
                            unsigned int limit);

    /// 6 per quad of capacity (see ktFillQuadIndices); the index buffer
    /// holds the first chunk's.
    GLushort* m_pIndices;
    GLuint m_uVAOname;
    /// Vertex buffer, index buffer.
    GLuint m_pBuffersVBO[2];
    /// The quads as a whole changed since the last upload.
    bool m_bDirty;
    /// [first, end): the quads updateQuad changed since the last upload.
    unsigned int m_uChangedFirst = 0;
    unsigned int m_uChangedEnd = 0;
    /// Quads the vertex buffer holds since the last whole upload.
    unsigned int m_uUploadedQuads = 0;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    /// Retained.
    KTTexture2D* m_pTexture;
    /// capacity quads, malloc'd.
    ktV3F_C4B_T2F_Quad* m_pQuads;
};

} // namespace kite
