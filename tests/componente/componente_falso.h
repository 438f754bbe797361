/*
 * Stands in for the collection component during tests. One object plays the component, its return
 * file and its occurrence collection at once, each accessor handing back *this. A test fills
 * OcorrenciaFalsa values as the file's content, and CarregaArquivosRetorno copies them into the
 * collection unless a load failure text was given, in which case it throws cobranca::Erro. The
 * setters and the Clear and load calls write into a shared Historico that outlives the component,
 * so a test can check afterwards what it was told, in which order, and how many instances were
 * created and destroyed. ComponenteRegistrado puts a factory into the registry for its lifetime
 * and restores the previous one when destroyed.
 */
#pragma once
// A collection component that returns the occurrences it is given and records what it was told.
#include "processamento/componente_cobranca.h"
#include "session/erros.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace teste_componente {

// An occurrence reason whose description is fixed at construction.
struct MotivoFalso : cobranca::MotivoOcorrenciaCobranca {
    explicit MotivoFalso(QString d) : descricao(std::move(d)) {}
    QString descricao;
    QString Descricao() const override { return descricao; }
};

// One occurrence that is also its own reasons collection: MotivosOcorrencia returns *this, and
// Count and item walk the motivos vector. The defaults give code 06 and fixed occurrence and
// credit dates, so a test sets only what it checks.
struct OcorrenciaFalsa : cobranca::OcorrenciaCobranca, cobranca::MotivosOcorrenciaCobranca {
    QString controle, conta, nossoNumero, codigo = QStringLiteral("06");
    QString dataOcorrencia = QStringLiteral("15/03/2024"), dataCredito = QStringLiteral("18/03/2024");
    double taxa = 0, outras = 0, pago = 0;
    std::vector<MotivoFalso> motivos;
    bool pagamento = false;
    bool falhar = false; // the component fails while the line is read

    QString NumeroControle() const override { return controle; }
    QString ContaCorrente() const override { return conta; }
    QString NossoNumero() const override {
        // Only this getter throws when falhar is set, which makes the line fail while it is being
        // read.
        if (falhar) throw cobranca::Erro(QStringLiteral("ocorrência ilegível"));
        return nossoNumero;
    }
    QString CodigoOcorrencia() const override { return codigo; }
    QString DataOcorrencia() const override { return dataOcorrencia; }
    QString DataCredito() const override { return dataCredito; }
    double ValorTaxaCobranca() const override { return taxa; }
    double ValorOutrasDespesas() const override { return outras; }
    double ValorPago() const override { return pago; }
    const cobranca::MotivosOcorrenciaCobranca& MotivosOcorrencia() const override { return *this; }
    bool Pagamento() const override { return pagamento; }
    int Count() const override { return int(motivos.size()); }
    // at() throws std::out_of_range for an index outside 0..Count()-1 rather than reading past the
    // vector.
    const cobranca::MotivoOcorrenciaCobranca& item(int i) const override { return motivos.at(size_t(i)); }
};

// What the import told the component, kept after the component is released.
struct Historico {
    QString agencia, conta, diretorio, arquivo;
    std::optional<QString> layout;
    QStringList chamadas; // Clear, CarregaArquivosRetorno, in order
    // Raised by the constructor and the destructor of ComponenteFalso; equal counts mean every
    // instance created was released.
    int criados = 0, liberados = 0;
};

// The file and collection interfaces are inherited privately, so callers reach them only through
// ArquivoRetorno and OcorrenciasCobranca, which return this same object.
class ComponenteFalso : public cobranca::ComponenteCobranca,
                        cobranca::ArquivoRetornoCobranca,
                        cobranca::ColecaoOcorrenciasCobranca {
public:
    ComponenteFalso(std::shared_ptr<Historico> h, std::vector<OcorrenciaFalsa> arquivo, QString falhaNaCarga)
        : h_(std::move(h)), arquivo_(std::move(arquivo)), falhaNaCarga_(std::move(falhaNaCarga)) {
        ++h_->criados;
    }
    ~ComponenteFalso() override { ++h_->liberados; }

    void setCodigoAgencia(const QString& c) override { h_->agencia = c; }
    void setNumeroContaCorrente(const QString& n) override { h_->conta = n; }
    cobranca::ArquivoRetornoCobranca& ArquivoRetorno() override { return *this; }
    cobranca::ColecaoOcorrenciasCobranca& OcorrenciasCobranca() override { return *this; }
    void CarregaArquivosRetorno() override {
        h_->chamadas << QStringLiteral("CarregaArquivosRetorno");
        // An empty falhaNaCarga_ means the load succeeds; otherwise the call is recorded first and
        // then throws, leaving lidas_ as it was.
        if (!falhaNaCarga_.isEmpty()) throw cobranca::Erro(falhaNaCarga_);
        // A copy, so a Clear followed by another load reads the whole file again.
        lidas_ = arquivo_;
    }

    void setDiretorio(const QString& d) override { h_->diretorio = d; }
    void setArquivo(const QString& a) override { h_->arquivo = a; }
    void setLayout(const QString& l) override { h_->layout = l; }

    void Clear() override {
        h_->chamadas << QStringLiteral("Clear");
        // Empties only the collection; arquivo_ is never touched.
        lidas_.clear();
    }
    int Count() const override { return int(lidas_.size()); }
    const cobranca::OcorrenciaCobranca& item(int i) const override { return lidas_.at(size_t(i)); }

private:
    std::shared_ptr<Historico> h_;
    std::vector<OcorrenciaFalsa> arquivo_; // what the file holds
    std::vector<OcorrenciaFalsa> lidas_;   // what the collection holds
    QString falhaNaCarga_;
};

// Registers a factory under the import's identifier for as long as it lives.
class ComponenteRegistrado {
public:
    // registrarComponenteCobranca returns the factory it replaces, which is kept for the
    // destructor.
    explicit ComponenteRegistrado(cobranca::FabricaComponenteCobranca f)
        : anterior_(cobranca::registrarComponenteCobranca(cobranca::kIdComponenteCobranca, std::move(f))) {}
    ~ComponenteRegistrado() {
        // Puts the earlier factory back so a registration does not outlive its test; nested
        // registrations restore correctly only when destroyed in reverse order.
        cobranca::registrarComponenteCobranca(cobranca::kIdComponenteCobranca, anterior_);
    }

private:
    cobranca::FabricaComponenteCobranca anterior_;
};

} // namespace teste_componente
