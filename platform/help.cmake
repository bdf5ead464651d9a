# The help request's client, and the socket place it shares with the help viewer.
add_library(zintok_help_channel STATIC ${CMAKE_CURRENT_LIST_DIR}/help_channel.cpp)
target_include_directories(zintok_help_channel PUBLIC ${CMAKE_SOURCE_DIR})

add_library(zintok_help_client STATIC ${CMAKE_CURRENT_LIST_DIR}/afxhelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_place.cpp)
target_link_libraries(zintok_help_client PUBLIC zintok_help_channel PRIVATE Qt6::Core)
