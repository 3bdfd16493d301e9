# Writes the source that holds the program's build date (UTC); run by the
# build whenever the program is about to be linked anew
# (vt_add_link_timestamp in VeltraneTargets.cmake). -DOUTPUT=<file>.
string(TIMESTAMP stamp "%Y-%m-%dT%H:%M:%S" UTC)
file(WRITE ${OUTPUT}
"// Written by cmake/WriteLinkTimestamp.cmake when the program is linked; do not edit.
extern \"C\" const char *vt_link_timestamp()
{
    return \"${stamp}\";
}
")
