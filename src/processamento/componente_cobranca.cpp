/*
 * Keeps a table of component factories keyed by identifier and creates components through it. When
 * creation fails, the failure becomes an Erro that names the identifier, and a cancel passes
 * through unchanged.
 */
#include "processamento/componente_cobranca.h"

#include "session/erros.h"

#include <QHash>

namespace cobranca {

namespace {

// Used on the user-interface thread only, like every shared object of the library.
QHash<QString, FabricaComponenteCobranca>& fabricas() {
    // A function-local static, created on its first use.
    static QHash<QString, FabricaComponenteCobranca> f;
    return f;
}

QString naoCriado(const QString& idPrograma) {
    return QStringLiteral("Não foi possível criar o componente de cobrança \"%1\"").arg(idPrograma);
}

} // namespace

FabricaComponenteCobranca registrarComponenteCobranca(const QString& idPrograma,
                                                      FabricaComponenteCobranca fabrica) {
    // take removes the entry, so an empty factory leaves the identifier unregistered. The result
    // is empty when nothing was registered under it.
    FabricaComponenteCobranca anterior = fabricas().take(idPrograma);
    if (fabrica) fabricas().insert(idPrograma, std::move(fabrica));
    return anterior;
}

std::unique_ptr<ComponenteCobranca> criarComponenteCobranca(const QString& idPrograma) {
    const auto it = fabricas().constFind(idPrograma);
    if (it == fabricas().cend())
        throw Erro(QStringLiteral("O componente de cobrança \"%1\" não está registrado nesta instalação.\n"
                                  "Não foi possível importar o arquivo retorno.")
                       .arg(idPrograma));
    std::unique_ptr<ComponenteCobranca> componente;
    try {
        componente = (*it)();
    } catch (const Abort&) {
        throw;
    } catch (const Erro& e) {
        // The factory's own message follows a line that names the identifier.
        throw Erro(naoCriado(idPrograma) + QStringLiteral(":\n") + e.mensagem());
    } catch (const std::exception& e) {
        throw Erro(naoCriado(idPrograma) + QStringLiteral(":\n") + QString::fromUtf8(e.what()));
    }
    // A factory that returns no object is a failure as well.
    if (!componente) throw Erro(naoCriado(idPrograma) + u'.');
    return componente;
}

} // namespace cobranca
