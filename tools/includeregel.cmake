# The include rule of the house, run by the build (cmake -P): no file of
# ours names a header with a path that climbs ("../"). A quoted include is
# looked up beside the including file first, so "../masterdata/x.h" in a
# file of widgets/ would reach a floor above past the include roots that
# hold the floors to what they link.
#
#   -DLISTE=<file with one source path per line> -DSTEMPEL=<file touched when all pass>
file(STRINGS "${LISTE}" dateien)
set(verstoesse "")
foreach(datei IN LISTS dateien)
    file(STRINGS "${datei}" zeilen REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
    foreach(zeile IN LISTS zeilen)
        string(STRIP "${zeile}" zeile)
        string(APPEND verstoesse "${datei}: ${zeile}: climbs out of its folder; "
                                 "name the header from its floor, as in \"core/util.h\"\n")
    endforeach()
endforeach()
if(verstoesse)
    message(FATAL_ERROR "An include climbs with \"../\":\n${verstoesse}")
endif()
file(TOUCH "${STEMPEL}")
