#pragma once
// An in-memory dataset over one query: rows, a cursor, the browse/edit/insert states and the events the
// windows hang their rules on. Every post and every delete is written at once to the first table of the
// query (the update table), by its key, with only the fields that changed and never the fields marked
// read-only (columns joined from other tables, computed columns).
//
// A failed write leaves the row as it was before the post: an inserted row disappears, an edited row
// gets its old values back; the error propagates to the caller.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace cobranca {

class Conexao;

enum class TipoCampo { Texto, Inteiro, Numero, Data, DataHora };

class ClientDataset {
public:
    enum class Estado { Inativo, Navegacao, Edicao, Insercao };
    enum class Mudanca { Reinicio, LinhaInserida, LinhaRemovida, LinhaAlterada, CursorMovido, EstadoMudou };
    using Evento = std::function<void(ClientDataset&)>;
    using Observador = std::function<void(Mudanca, int linha)>;

    explicit ClientDataset(Conexao& conexao);
    ClientDataset(const ClientDataset&) = delete;
    ClientDataset& operator=(const ClientDataset&) = delete;

    Conexao& conexao() const { return conexao_; }

    // Source and write-back. Names of tables and columns come from the code, never from a user.
    void definirSql(const QString& sql);
    void definirParametro(const QString& nome, const QVariant& valor);
    void definirTabelaAtualizacao(const QString& tabela, const QStringList& chaves);
    const QString& tabelaAtualizacao() const { return tabela_; }
    const QStringList& chavesAtualizacao() const { return chaves_; }
    // Fields kept in memory (and settable) but never written.
    void definirSomenteLeitura(const QStringList& campos);
    // Fields written again after definirSomenteLeitura.
    void definirGravaveis(const QStringList& campos);
    // Field type; without one, the type the driver reports (texts for what it cannot tell).
    void definirTipo(const QString& campo, TipoCampo tipo);
    void definirTitulo(const QString& campo, const QString& titulo);
    // When false, a row is dropped from memory once its insert is written (a long staging run keeps
    // its memory flat; the table holds the rows).
    void definirManterLinhasGravadas(bool manter) { manterGravadas_ = manter; }
    // When true, an inserted row's post keeps the insert waiting (the row's events run as usual) until
    // gravarAdiadas writes every waiting row, one statement per run of rows with the same fields: a
    // long staging run pays one round trip per group of rows instead of one per row.
    void definirInsercoesAdiadas(bool adiar) { adiar_ = adiar; }
    int insercoesAdiadas() const { return int(adiadas_.size()); }
    // All waiting rows; on a failure they stay waiting (the caller rolls back to before the group and
    // writes them one by one).
    void gravarAdiadas();
    // The waiting row `i` alone; the waiting rows stay until descartarAdiadas.
    void gravarAdiada(int i);
    void descartarAdiadas() { adiadas_.clear(); }

    void abrir();
    void fechar();
    void reabrir();
    bool ativo() const { return estado_ != Estado::Inativo; }
    Estado estado() const { return estado_; }

    // Rows and columns, for grids and reports.
    int rowCount() const { return int(linhas_.size()); }
    int columnCount() const { return int(campos_.size()); }
    QString nomeCampo(int coluna) const { return campos_.at(coluna).nome; }
    QString tituloCampo(int coluna) const;
    TipoCampo tipoCampo(int coluna) const { return campos_.at(coluna).tipo; }
    bool campoSomenteLeitura(int coluna) const { return campos_.at(coluna).somenteLeitura; }
    int indiceCampo(const QString& nome) const; // -1 when there is no such field
    QStringList nomesCampos() const;
    // The row's value as shown, the pending edit included for the current row.
    QVariant value(int linha, int coluna) const;

    // Cursor.
    int linhaAtual() const { return atual_; } // -1 when there is no row
    bool vazio() const { return linhas_.empty(); }
    bool eof() const { return eof_; }
    void first();
    void next();
    void prior();
    void last();
    void irPara(int linha);
    // Moves to the first row whose field equals `valor` (compared after conversion to the field type).
    bool localizar(const QString& campo, const QVariant& valor);

    // Editing.
    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    // Fields of the current row (pending values included).
    QVariant campo(const QString& nome) const;
    void setCampo(const QString& nome, const QVariant& valor);
    bool nulo(const QString& nome) const { return campo(nome).isNull(); }
    QString texto(const QString& nome) const;
    double numero(const QString& nome) const;  // 0 for null
    qint64 inteiro(const QString& nome) const; // 0 for null
    QDate data(const QString& nome) const;

    // Events; an exception from beforePost keeps the row in its state and propagates.
    Evento afterInsert, beforePost, afterPost, afterDelete, afterScroll;

    int observar(Observador o);
    void deixarDeObservar(int id);
    // Expires with the dataset: a widget that may outlive it checks this before detaching.
    std::weak_ptr<const void> vida() const { return vida_; }

    // The same conversion the dataset applies to every value of a field.
    static QVariant converter(const QVariant& valor, TipoCampo tipo);

private:
    struct Campo {
        QString nome;
        TipoCampo tipo = TipoCampo::Texto;
        QString titulo;
        bool somenteLeitura = false;
    };
    using Linha = QList<QVariant>;

    int exigirCampo(const QString& nome) const;
    void exigirAtivo() const;
    void exigirEdicao() const;
    void moverPara(int linha, bool avisar);
    void avisar(Mudanca m, int linha);
    void gravarInsercao();
    struct Adiada {
        std::vector<int> colunas;
        QList<QVariant> valores;
    };
    Adiada insercaoAtual() const;
    void gravarInsercoes(const Adiada* primeira, int quantas);
    void gravarAlteracao();
    void gravarExclusao();
    QList<int> colunasChave() const;

    Conexao& conexao_;
    QString sql_;
    std::map<QString, QVariant> parametros_;
    QString tabela_;
    QStringList chaves_;
    QSet<QString> somenteLeitura_;
    QHash<QString, TipoCampo> tipos_;
    QHash<QString, QString> titulos_;
    bool manterGravadas_ = true;
    bool adiar_ = false;
    std::vector<Adiada> adiadas_;

    std::vector<Campo> campos_;
    QHash<QString, int> indice_;
    std::vector<Linha> linhas_;
    int atual_ = -1;
    bool eof_ = true;
    Estado estado_ = Estado::Inativo;
    Linha buffer_;              // pending values of the row being edited or inserted
    std::vector<bool> mexidos_; // fields assigned since edit/append

    std::map<int, Observador> observadores_;
    int proximoObservador_ = 1;
    std::shared_ptr<const int> vida_ = std::make_shared<const int>(0);
};

} // namespace cobranca
