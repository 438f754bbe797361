#pragma once
// The outside collection component some accounts read their return files with: an automation server,
// outside the system, that parses the bank file itself and hands back the returned occurrences. This is
// the part of it the return import calls, as an interface, and a registry that creates one by its
// programmatic identifier. Nothing is registered by the library itself: an installation that has a
// reader with these members registers it, tests register a stand-in.
#include <QString>
#include <functional>
#include <memory>

namespace cobranca {

// The identifier the import asks for.
inline const QString kIdComponenteCobranca = QStringLiteral("CobreBemX.ContaCorrente");

// One reason of an occurrence.
class MotivoOcorrenciaCobranca {
public:
    virtual ~MotivoOcorrenciaCobranca() = default;
    virtual QString Descricao() const = 0;
};

class MotivosOcorrenciaCobranca {
public:
    virtual ~MotivosOcorrenciaCobranca() = default;
    virtual int Count() const = 0;
    // From 0.
    virtual const MotivoOcorrenciaCobranca& item(int indice) const = 0;
};

// One returned title as the component read it from the file.
class OcorrenciaCobranca {
public:
    virtual ~OcorrenciaCobranca() = default;
    virtual QString NumeroControle() const = 0; // the company's control field
    virtual QString ContaCorrente() const = 0;
    virtual QString NossoNumero() const = 0;
    virtual QString CodigoOcorrencia() const = 0;
    virtual QString DataOcorrencia() const = 0; // date texts, as the component writes them
    virtual QString DataCredito() const = 0;
    virtual double ValorTaxaCobranca() const = 0;
    virtual double ValorOutrasDespesas() const = 0;
    virtual double ValorPago() const = 0;
    virtual const MotivosOcorrenciaCobranca& MotivosOcorrencia() const = 0;
    virtual bool Pagamento() const = 0; // the occurrence pays the title
};

class ColecaoOcorrenciasCobranca {
public:
    virtual ~ColecaoOcorrenciasCobranca() = default;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    // From 0.
    virtual const OcorrenciaCobranca& item(int indice) const = 0;
};

// The file the component reads: folder, name without the folder, and the layout's name.
class ArquivoRetornoCobranca {
public:
    virtual ~ArquivoRetornoCobranca() = default;
    virtual void setDiretorio(const QString& diretorio) = 0;
    virtual void setArquivo(const QString& arquivo) = 0;
    virtual void setLayout(const QString& layout) = 0;
};

class ComponenteCobranca {
public:
    virtual ~ComponenteCobranca() = default;
    // Agency code and account number, each with a hyphen and its check digit.
    virtual void setCodigoAgencia(const QString& codigo) = 0;
    virtual void setNumeroContaCorrente(const QString& numero) = 0;
    virtual ArquivoRetornoCobranca& ArquivoRetorno() = 0;
    virtual ColecaoOcorrenciasCobranca& OcorrenciasCobranca() = 0;
    // Reads the file into OcorrenciasCobranca; a file it cannot read is an exception.
    virtual void CarregaArquivosRetorno() = 0;
};

using FabricaComponenteCobranca = std::function<std::unique_ptr<ComponenteCobranca>()>;

// Registers the factory of a component under its identifier (an empty factory removes it) and returns
// the one it replaces, so a test can put it back.
FabricaComponenteCobranca registrarComponenteCobranca(const QString& idPrograma,
                                                      FabricaComponenteCobranca fabrica);

// A new component, or an Erro saying that none is registered under the identifier or that it could not
// be created.
std::unique_ptr<ComponenteCobranca> criarComponenteCobranca(const QString& idPrograma);

} // namespace cobranca
