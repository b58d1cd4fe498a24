# The browser build's sources: each library's sources that stand on a
# desktop-only library are taken out, and the browser's own forms (in web/
# folders beside them, which the desktop never compiles) put in.

# kite_web_sources(<target> [REMOVE <files...>] [ADD <files...>])
# Files are named from the source tree's root.
function(kite_web_sources target)
  cmake_parse_arguments(K "" "" "REMOVE;ADD" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  foreach(file ${K_REMOVE})
    set(path "${PROJECT_SOURCE_DIR}/${file}")
    if(NOT path IN_LIST sources)
      message(FATAL_ERROR "kite_web_sources: ${target} has no source ${file}")
    endif()
    list(REMOVE_ITEM sources "${path}")
  endforeach()
  foreach(file ${K_ADD})
    list(APPEND sources "${PROJECT_SOURCE_DIR}/${file}")
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

# The window, its input method and clipboard are X11's: the page's canvas
# is the browser's window.
# AAC decodes through FFmpeg's libraries on the desktop, loaded when a file
# opens, which the browser cannot load: the page's own audio decoder
# decodes it there. The desktop player's heap tuning is glibc's (mallopt); a
# browser's heap only grows, and its form of the tuning does nothing.
kite_web_sources(kite_host
  REMOVE lib/kite/host/X11WindowContext.cpp lib/kite/host/X11InputMethod.cpp lib/kite/host/X11Clipboard.cpp
         lib/kite/host/AacDecoder.cpp lib/kite/host/ktHeapSettings.cpp
  ADD lib/kite/host/web/AacDecoder.cpp lib/kite/host/web/PageAudioDecoder.cpp lib/kite/host/web/ktHeapSettings.cpp
      lib/kite/host/web/BrowserMainLoop.cpp lib/kite/host/web/CanvasContext.cpp lib/kite/host/web/CanvasInput.cpp
      lib/kite/host/web/IdbfsFolder.cpp lib/kite/host/web/PageLifeCycle.cpp)

# Fonts are those the page ships, not fontconfig's.
kite_web_sources(kite_core
  REMOVE lib/kite/core/platform/ios/KTFontCatalog.cpp
  ADD lib/kite/core/platform/web/KTFontCatalog.cpp)

# HTTP goes through the browser's fetch instead of libcurl: the transfer and
# the thread network jobs run on have their browser forms (the jobs run on
# the page's main thread).
kite_web_sources(kite_network
  REMOVE lib/kite/network/KTTransfer.cpp lib/kite/network/KTWorkerThread.cpp
  ADD lib/kite/network/web/KTTransfer.cpp lib/kite/network/web/KTWorkerThread.cpp)
# A WebSocket's connection is the page's own WebSocket, not libwebsockets on
# a worker thread; the socket the scripts see is the same.
kite_web_sources(kite_network
  REMOVE lib/kite/network/WsThreadHelper.cpp
  ADD lib/kite/network/web/WsPageTransport.cpp lib/kite/network/web/PageWebSocket.cpp)
# A page cannot open TCP: the game server is reached through the page's
# bridge (websockify) over the browser's WebSocket.
kite_web_sources(kite_game_client
  REMOVE lib/kite/game_client/GameServerTcpConnection.cpp
  ADD lib/kite/game_client/web/GameServerBridgeConnection.cpp)

# The crash handler catches signals and symbolises the stack with execinfo:
# in a browser a trap is a JavaScript exception, and there is no execinfo.
kite_web_sources(kite_app REMOVE app/UncaughtExceptionHandler.cpp)
