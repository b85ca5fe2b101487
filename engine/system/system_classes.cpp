#include "engine/system/system_classes.h"

#include "engine/system/app.h"
#include "engine/system/delegate.h"
#include "engine/system/io/dir.h"
#include "engine/system/io/file.h"
#include "engine/system/io/serial.h"
#include "engine/system/io/socket.h"
#include "engine/system/io/socket_address.h"
#include "engine/system/math.h"
#include "engine/system/server.h"
#include "engine/system/timer.h"

namespace Korvane {

void registerSystemClasses(TImportSystem& registry)
{
    for (const auto describe :
         {TSysApp::systemClass, TSysDelegate::systemClass, TSysDir::systemClass,
          TSysFile::systemClass, TSysMath::systemClass, TSysSerial::systemClass,
          TSysServer::systemClass, TSysSocket::systemClass, TSysSocketAddress::systemClass,
          TSysStream::systemClass, TSysTimer::systemClass})
        registry.registerClass(describe());
}

} // namespace Korvane
