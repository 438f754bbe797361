-- Host triggers: a title is settled when its receipts cover its value, reopened when they no longer
-- do, and a settled title refuses changes to its collection data.

CREATE FUNCTION norva_fin.tg_recebimento_baixa() RETURNS TRIGGER
LANGUAGE plpgsql AS $$
DECLARE
    v_titulo INTEGER;
    v_aberto NUMERIC;
BEGIN
    v_titulo := CASE WHEN TG_OP = 'DELETE' THEN OLD.sequencial_titulo_receber ELSE NEW.sequencial_titulo_receber END;
    v_aberto := norva_fin_pkg_titulo_receber.valor_aberto(v_titulo);
    IF TG_OP = 'INSERT' THEN
        UPDATE norva_fin.titulo_receber SET data_baixa = NEW.data
        WHERE sequencial_titulo_receber = v_titulo AND data_baixa IS NULL AND v_aberto < 0.005;
        RETURN NEW;
    END IF;
    UPDATE norva_fin.titulo_receber SET data_baixa = NULL
    WHERE sequencial_titulo_receber = v_titulo AND data_baixa IS NOT NULL AND v_aberto >= 0.005;
    RETURN OLD;
END;
$$;

CREATE TRIGGER tg_recebimento_titulo_baixa AFTER INSERT OR DELETE ON norva_fin.recebimento_titulo
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_recebimento_baixa();

CREATE TRIGGER tg_recebimento_fatura_baixa AFTER INSERT OR DELETE ON norva_fin.recebimento_fatura
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_recebimento_baixa();

CREATE FUNCTION norva_fin.tg_titulo_receber_baixado() RETURNS TRIGGER
LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.data_baixa IS NOT NULL AND NEW.data_baixa IS NOT NULL
       AND (NEW.valor IS DISTINCT FROM OLD.valor OR NEW.data_vencimento IS DISTINCT FROM OLD.data_vencimento
            OR NEW.numero_titulo_banco IS DISTINCT FROM OLD.numero_titulo_banco
            OR NEW.nosso_numero_bcocorrespondente IS DISTINCT FROM OLD.nosso_numero_bcocorrespondente
            OR NEW.carteira_retorno_banco IS DISTINCT FROM OLD.carteira_retorno_banco
            OR NEW.identificador_titulo_banco IS DISTINCT FROM OLD.identificador_titulo_banco
            OR NEW.retornado_carteira_cobranca IS DISTINCT FROM OLD.retornado_carteira_cobranca) THEN
        RAISE EXCEPTION 'Título já baixado: alteração não permitida.';
    END IF;
    RETURN NEW;
END;
$$;

CREATE TRIGGER tg_titulo_receber_baixado BEFORE UPDATE ON norva_fin.titulo_receber
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_titulo_receber_baixado();
