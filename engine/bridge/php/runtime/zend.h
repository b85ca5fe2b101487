#pragma once

// PHP's own headers, which only the module that is linked to PHP includes.
#include <php.h>

#include <SAPI.h>
#include <php_main.h>
#include <zend_exceptions.h>
#include <zend_interfaces.h>
