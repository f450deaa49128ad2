# The client speaks TLS to the back office; plain http is allowed only for a loopback host
# (the local development back office).
function(stampdesk_check_base_url url)
    if(url MATCHES "^https://[^/]+")
        return()
    endif()
    if(url MATCHES "^http://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?/?$")
        return()
    endif()
    message(FATAL_ERROR "STAMPDESK_API_BASE_URL must be an https:// address "
                        "(http:// only for a loopback host), got '${url}'")
endfunction()
