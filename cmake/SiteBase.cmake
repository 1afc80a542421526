# suspectra_site_base_problem(<address> <out-var>)
#
# Sets <out-var> to why <address> cannot serve as the publisher's web site base
# address, or to "" when it can. Page paths are appended to it directly, and its
# host is shown in the title window's caption, so it must be an absolute http or
# https address with a host (and an optional port) whose path ends in "/". It
# also ends up inside a C++ string literal, so only the characters an address
# may carry unescaped are allowed: no blanks, quotes or backslashes.
function(suspectra_site_base_problem address out_var)
    set(host "[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?")
    set(path "[A-Za-z0-9._~!$&'()*+,=:@%/-]*")
    if(address MATCHES "^https?://${host}(:[0-9]+)?/${path}$" AND address MATCHES "/$")
        set(${out_var} "" PARENT_SCOPE)
        return()
    endif()

    if(NOT address MATCHES "^https?://")
        set(why "it does not start with http:// or https://")
    elseif(NOT address MATCHES "^https?://${host}(:[0-9]+)?(/|$)")
        set(why "it has no valid host name after the scheme")
    elseif(NOT address MATCHES "/$")
        set(why "it does not end in /")
    else()
        set(why "it holds characters that do not belong in a site address (blanks, quotes, backslashes, ? or #)")
    endif()
    set(${out_var}
        "SUSPECTRA_SITE_BASE must be an absolute http or https address with a host, ending in /, such as https://www.example.com/ or http://localhost:8080/site/. \"${address}\" is not: ${why}."
        PARENT_SCOPE)
endfunction()
