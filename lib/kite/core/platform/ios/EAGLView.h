#pragma once
// The view the game draws into: it owns the layer (the drawable), the
// renderer and its GL context, presents each frame, and turns the platform's
// touches (a window's pointer, or touches injected by tests) into the GL
// view's raw touches in pixels, and follows the on-screen keyboard for the
// input-method dispatcher and the edit boxes. The last view initialised is
// the shared one, which KTEGLView forwards to. Main thread only.

#include "kite/host/EAGLLayer.h"
#include "kite/host/Keyboard.h"
#include "kite/host/OpenGLES.h"
#include "kite/host/Touch.h"
#include "kite/host/View.h"
#include "kite/host/X11WindowContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kite {

class KTEGLViewProtocol;
class KTES2Renderer;
class TextField;

class EAGLView : public View, public X11WindowContext::EventSink
{
public:
    /// Sees each input as the view hands it to the engine, whether it came
    /// from the window or was injected (a recorder of a session).
    class InputObserver
    {
    public:
        enum TouchPhase
        {
            kTouchBegan,
            kTouchMoved,
            kTouchEnded,
            kTouchCancelled,
        };
        /// Up to 10 touches; locations in pixels, origin top left.
        virtual void touchesForwarded(TouchPhase phase, int count, const int ids[], const float xs[],
                                      const float ys[]) = 0;
        /// UTF-8 text, "\n" for Return, as typeText gets it.
        virtual void textTyped(const std::string& text) = 0;
        virtual void backspaceTyped() = 0;
        /// kTypeBackClicked or kTypeMenuClicked.
        virtual void keypadPressed(int type) = 0;

    protected:
        virtual ~InputObserver() = default;
    };

    /// A view with its surface set up; null when GL ES 2.0 is not available.
    /// pixelFormat: "EAGLColorFormat565" or "EAGLColorFormatRGBA8"; depthFormat
    /// 0 for none or GL_DEPTH24_STENCIL8_OES.
    static std::unique_ptr<EAGLView> viewWithFrame(const Rect& frame,
                                                   const std::string& pixelFormat = "EAGLColorFormat565",
                                                   GLenum depthFormat = 0, bool preserveBackbuffer = false,
                                                   bool multiSampling = false, unsigned numberOfSamples = 0);
    /// The last view initialised, or null once it is gone.
    static EAGLView* sharedEGLView();

    ~EAGLView() override;

    /// Bounds x content scale factor, truncated (pixels).
    int getWidth() const;
    int getHeight() const;
    /// Pixels of the drawable.
    int getSurfaceWidth() const { return m_nSurfaceWidth; }
    int getSurfaceHeight() const { return m_nSurfaceHeight; }
    const std::string& getPixelFormat() const { return m_sPixelFormat; }
    GLenum getDepthFormat() const { return m_eDepthFormat; }
    bool isMultiSampling() const { return m_bMultiSampling; }
    void setMultiSampling(bool b) { m_bMultiSampling = b; }
    KTES2Renderer* getRenderer() const { return m_pRenderer.get(); }
    EAGLLayer& getLayer() { return m_layer; }

    /// "EAGLColorFormat565" -> GL_RGB565, anything else -> GL_RGBA8_OES.
    static GLenum convertPixelFormat(const std::string& pixelFormat);
    /// View points (from the bounds' origin) to surface pixels.
    void convertPointFromViewToSurface(float& x, float& y) const;
    Rect convertRectFromViewToSurface(const Rect& rect) const;

    /// Resizes the drawable to the view, then draws one frame at once so a
    /// resized surface never shows an empty frame.
    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    void setContentScaleFactor(float scale) override;
    /// Presents the frame just drawn.
    void swapBuffers();

    // Touches of one platform event, locations in the view's points. At
    // most 10 touches of an event reach the engine.
    void touchesBegan(const std::vector<Touch>& touches);
    void touchesMoved(const std::vector<Touch>& touches);
    void touchesEnded(const std::vector<Touch>& touches);
    void touchesCancelled(const std::vector<Touch>& touches);

    /// The engine's keyboard state: the view takes the focus only when no
    /// platform text field has it.
    bool canBecomeFirstResponder() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard text, as the platform's text input hands it: to the
    // input-method dispatcher's attached delegate.
    /// UTF-8 text; Return arrives as "\n". Ends a composition.
    void insertText(const std::string& text);
    void deleteBackward();
    /// An input method's composition in progress (UTF-8; empty when it
    /// was dropped): kept, and shown by the field that takes the keys.
    void setMarkedText(const std::string& text);
    /// Ends the composition, typing what it holds.
    void unmarkText();
    const std::string& getMarkedText() const { return m_sMarkedText; }

    // A window's input: the pointer is one finger (id 1); keys reach the
    // text input while the view has the keyboard focus, or an edit box's
    // text field while that one has it.
    void pointerPressed(float x, float y) override;
    void pointerMoved(float x, float y) override;
    void pointerReleased(float x, float y) override;
    void fingersChanged(FingerPhase phase, const std::vector<Touch>& fingers) override;
    /// UTF-8 key text; Return ("\r") becomes "\n", other control keys
    /// are dropped. Committed text replaces a composition.
    void textTyped(const std::string& text) override;
    /// UTF-8 key text ("\n" for Return) to whoever has the keys: an edit
    /// box's text field, where Return is its return key, or the text input
    /// while the view has the focus; nobody otherwise.
    void typeText(const std::string& text);
    void backspacePressed() override;
    /// The composition to whoever has the keys (marked text), and the input
    /// method told where it is.
    void compositionChanged(const std::string& text) override;
    /// UTF-8 text in one edit to whoever has the keys; line breaks become
    /// blanks, as the fields hold one line.
    void textPasted(const std::string& text) override;
    /// The text of whoever has the keys, unless that is a password.
    std::optional<std::string> textToCopy() override;
    /// Closing the window ends the application.
    void closeRequested() override;
    /// The key handler first (see setKeyHandler); then Escape is the
    /// keypad's back key and Menu its menu key.
    bool keyPressed(Key key) override;
    /// The keypad's back or menu key (kTypeBackClicked, kTypeMenuClicked),
    /// to the keypad dispatcher.
    void keypadPressed(int type);

    /// Not owned; null: none.
    void setInputObserver(InputObserver* pObserver) { m_pInputObserver = pObserver; }
    /// Gets every key press of the window first; true takes it (an
    /// overlay of the player's that scrolls with the keys). Empty: none.
    void setKeyHandler(std::function<bool(Key)> handler) { m_keyHandler = std::move(handler); }

    // The on-screen keyboard. Its will/did show and hide notifications reach
    // the input-method dispatcher with the frames in design points (origin
    // bottom left).
    /// Between a did-show and the next did-hide.
    bool isKeyboardShown() const { return m_bKeyboardShown; }
    /// Where a caret would sit above the keyboard (zero while hidden).
    const Rect& getCaretRect() const { return m_tCaretRect; }
    /// The frame the view was made with; the keyboard shifts start from it.
    const Rect& getOriginalRect() const { return m_tOriginalRect; }
    /// Moves the view by `distance` design points (negative: back to where
    /// it was) in the direction of the interface's top, so the keyboard
    /// leaves an edit box uncovered: an animation over `duration` seconds
    /// from where the view stands now.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    /// Posts the kept keyboard-will-show notification again, so that the
    /// shift is worked out anew for the edit box that now edits.
    void doAnimationWhenAnotherEditBeClicked();
    /// The last will-show notification, until the view goes.
    const std::optional<KeyboardNotification>& getKeyboardShowNotification() const
    {
        return m_keyboardShowNotification;
    }
    /// A text-field subview of class "CustomUITextField" that has the focus
    /// gives it up (the first one found).
    void handleTouchesAfterKeyboardShow();
    /// That text field (a TextField), or null.
    View* firstResponderTextField() const;

private:
    EAGLView(const Rect& frame, const std::string& pixelFormat, GLenum depthFormat,
             bool preserveBackbuffer, bool multiSampling, unsigned numberOfSamples);

    bool setupSurface();
    void resizeSurface();
    /// Converts to pixels and hands up to 10 touches to the GL view handler.
    using Handler = void (KTEGLViewProtocol::*)(int num, int ids[], float xs[], float ys[]);
    void forward(const std::vector<Touch>& touches, InputObserver::TouchPhase phase, Handler handler);
    std::vector<Touch> pointerTouch(float x, float y) const;
    void onUIKeyboardNotification(const KeyboardNotification& notification);
    /// The status-bar orientation the keyboard's rectangles follow (always
    /// portrait from system version 8.0 on).
    int keyboardOrientation() const;
    /// The focused text field (an edit box's), or null.
    TextField* focusedTextField() const;
    /// Tells the window's input method where the text that takes the keys
    /// sits, for a composition it draws itself.
    void placeComposition();
    /// Drops the composition here and in the window's input method.
    void dropComposition();

    std::string m_sPixelFormat;
    GLenum m_eDepthFormat;
    bool m_bPreserveBackbuffer;
    bool m_bMultiSampling;
    unsigned m_uRequestedSamples;
    EAGLLayer m_layer;
    std::unique_ptr<KTES2Renderer> m_pRenderer;
    int m_nSurfaceWidth = 0;
    int m_nSurfaceHeight = 0;
    /// True while a platform text field (not this view) takes the keyboard.
    bool m_bIsUseUITextField = true;
    Rect m_tOriginalRect;
    Rect m_tCaretRect;
    bool m_bKeyboardShown = false;
    std::string m_sMarkedText;
    std::optional<KeyboardNotification> m_keyboardShowNotification;
    InputObserver* m_pInputObserver = nullptr;
    std::function<bool(Key)> m_keyHandler;
};

} // namespace kite
