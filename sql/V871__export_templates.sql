-- Export templates of a product: packing and labelling data of an export production run, with
-- the print image it names and an attached label file.

-- Print images ('PR': product images), kept by the labelling side; read here.
CREATE TABLE kavro_ven.imagem_etiqueta (
    id_imagem_etiqueta            integer NOT NULL,
    descricao                     varchar(100) NOT NULL,
    tipo                          varchar(2) NOT NULL DEFAULT 'PR',
    arquivo_imagem_jpg            bytea,
    descricao_arquivo_imagem_jpg  varchar(255),
    CONSTRAINT imagem_etiqueta_pk PRIMARY KEY (id_imagem_etiqueta)
);

-- ARQUIVO_ETIQUETA is written only by attaching a file (an update of that column alone), never by
-- the template's insert or update; it holds at most 5 MiB.
CREATE SEQUENCE kavro_ven.sq_produto_template_exportacao;
CREATE TABLE kavro_ven.produto_template_exportacao (
    id_produto_template_exportacao integer NOT NULL DEFAULT nextval('kavro_ven.sq_produto_template_exportacao'),
    sequencial_produto             integer NOT NULL,
    descricao_produto              varchar(200),
    embalagem_primaria             varchar(200),
    embalagem_secundaria           varchar(200),
    etiqueta_interna               varchar(200),
    etiqueta_externa               varchar(200),
    testeira                       varchar(200),
    sif_dipoa                      varchar(100),
    quantidade_pecas               numeric(15, 3),
    tara                           numeric(15, 3),
    validade                       numeric(7),
    padrao_limpeza                 varchar(200),
    previsao_inicio_producao       date,
    id_ficha_tecnica               integer,
    layout_testeira                integer,
    layout_interna                 integer,
    peso_padrao                    numeric(15, 3),
    previsao_embarque              date,
    id_imagem_etiqueta             integer,
    nome_arquivo_etiqueta          varchar(255),
    arquivo_etiqueta               bytea,
    CONSTRAINT produto_template_exportacao_pk PRIMARY KEY (id_produto_template_exportacao),
    CONSTRAINT produto_template_exportacao_arquivo_ck CHECK (octet_length(arquivo_etiqueta) <= 5242880),
    CONSTRAINT produto_template_exportacao_produto_fk FOREIGN KEY (sequencial_produto)
        REFERENCES kavro_ven.produto ON DELETE CASCADE,
    CONSTRAINT produto_template_exportacao_ficha_fk FOREIGN KEY (id_ficha_tecnica)
        REFERENCES kavro_pcp.ficha_tecnica,
    CONSTRAINT produto_template_exportacao_testeira_fk FOREIGN KEY (layout_testeira)
        REFERENCES kavro_ven.layout_exp,
    CONSTRAINT produto_template_exportacao_interna_fk FOREIGN KEY (layout_interna)
        REFERENCES kavro_ven.layout_exp,
    CONSTRAINT produto_template_exportacao_imagem_fk FOREIGN KEY (id_imagem_etiqueta)
        REFERENCES kavro_ven.imagem_etiqueta
);
ALTER SEQUENCE kavro_ven.sq_produto_template_exportacao
    OWNED BY kavro_ven.produto_template_exportacao.id_produto_template_exportacao;
CREATE INDEX produto_template_exportacao_produto_ix ON kavro_ven.produto_template_exportacao (sequencial_produto);
CREATE INDEX produto_template_exportacao_ficha_ix ON kavro_ven.produto_template_exportacao (id_ficha_tecnica);
CREATE INDEX produto_template_exportacao_testeira_ix ON kavro_ven.produto_template_exportacao (layout_testeira);
CREATE INDEX produto_template_exportacao_interna_ix ON kavro_ven.produto_template_exportacao (layout_interna);
CREATE INDEX produto_template_exportacao_imagem_ix ON kavro_ven.produto_template_exportacao (id_imagem_etiqueta);

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('produto_template_exportacao_arquivo_ck', 'O arquivo de etiqueta excede o tamanho máximo de 5 MB.');
