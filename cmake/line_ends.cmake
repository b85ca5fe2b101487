# Run by `cmake --install` of a Windows build, after everything else: ends every line of the
# installed text files in CR LF.
#
# Expects PREFIX, the folder installed into.

file(GLOB_RECURSE texts ${PREFIX}/*.md ${PREFIX}/*.kvx ${PREFIX}/*.c ${PREFIX}/*.h ${PREFIX}/*.def
     ${PREFIX}/*.txt ${PREFIX}/LICENSE)
foreach(text ${texts})
    file(READ ${text} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${text} "${content}")
endforeach()
