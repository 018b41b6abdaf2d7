/* Attribute types, element types and the ordered attribute lists of element types.
   Data types are the items of dictionary 4 (11 integer ... 24 formatted text).
   ID_KIND names a dictionary for data type 16 and an element type for data type 21. */

create table ATTRIBUTE_TYPE (
  ID D_ID not null primary key,
  NAME D_NAME not null,
  ID_DICT_DATA_TYPE D_ID not null,
  ID_KIND D_ID,
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);

create table ELEMENT_TYPE (
  ID D_ID not null primary key,
  NAME D_NAME not null,
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);

/* One attribute type placed on one element type, at position NUMBER_ON_LIST. */
create table ELEM_ATTR_TYPE (
  ID D_ID not null primary key,
  ID_ELEMENT_TYPE D_ID not null references ELEMENT_TYPE (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  NUMBER_ON_LIST integer default 0 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_ELEM_ATTR_TYPE_TYPE on ELEM_ATTR_TYPE (ID_ELEMENT_TYPE);

/* Names unique among live rows; an attribute type placed once per element type. */
create unique index UX_ATTRIBUTE_TYPE_NAME on ATTRIBUTE_TYPE
  computed by (case when IS_DELETED = 0 then upper(NAME) end);
create unique index UX_ELEMENT_TYPE_NAME on ELEMENT_TYPE
  computed by (case when IS_DELETED = 0 then upper(NAME) end);
create unique index UX_ELEM_ATTR_TYPE_PLACED on ELEM_ATTR_TYPE
  computed by (case when IS_DELETED = 0 then ID_ELEMENT_TYPE || '/' || ID_ATTRIBUTE_TYPE end);

create sequence GEN_ATTRIBUTE_TYPE;
alter sequence GEN_ATTRIBUTE_TYPE restart with 300;
create sequence GEN_ELEMENT_TYPE;
alter sequence GEN_ELEMENT_TYPE restart with 300;
create sequence GEN_ELEM_ATTR_TYPE;
alter sequence GEN_ELEM_ATTR_TYPE restart with 300;

set term ^ ;

/* Whether live rows refer to an attribute type or an element type, so that a delete
   becomes a deactivation. Later files (elements, weighing types, weighings) extend
   these with "create or alter". An element type's own placements never count: they
   are written after it, with their own delete marks. */
create procedure ATTRIBUTE_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ELEM_ATTR_TYPE p where p.ID_ATTRIBUTE_TYPE = :ID and p.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

create procedure ELEMENT_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ATTRIBUTE_TYPE a where a.ID_DICT_DATA_TYPE = 21 and a.ID_KIND = :ID
              and a.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

/* Every attribute type, built-in ones included, active or not. */
create procedure ATTRIBUTE_TYPE_SELECT_LIST
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG, ID_DICT_DATA_TYPE D_ID, ID_KIND D_ID)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, IS_ACTIVE, ID_DICT_DATA_TYPE, ID_KIND
      from ATTRIBUTE_TYPE where IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE, :ID_DICT_DATA_TYPE, :ID_KIND
  do suspend;
end^

/* Every element type, built-in 1 and 2 included, active or not. */
create procedure ELEMENT_TYPE_SELECT_LIST
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, IS_ACTIVE
      from ELEMENT_TYPE where IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE
  do suspend;
end^

/* The attributes placed on an element type, in their order. ID is the placement. */
create procedure ELEM_ATTR_TYPE_SELECT_LIST (ID_ELEMENT_TYPE D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, ID_ATTRIBUTE_TYPE D_ID, ID_DICT_DATA_TYPE D_ID, ID_KIND D_ID, IS_ACTIVE D_FLAG)
as
begin
  for select p.ID, a.NAME, p.CREATION_DATE, p.ID_AUTHOR, p.EDIT_DATE, p.ID_EDITOR, p.ID_ATTRIBUTE_TYPE,
             a.ID_DICT_DATA_TYPE, a.ID_KIND, a.IS_ACTIVE
      from ELEM_ATTR_TYPE p join ATTRIBUTE_TYPE a on a.ID = p.ID_ATTRIBUTE_TYPE
      where p.ID_ELEMENT_TYPE = :ID_ELEMENT_TYPE and p.IS_DELETED = 0 and a.IS_DELETED = 0
      order by p.NUMBER_ON_LIST, p.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_ATTRIBUTE_TYPE,
           :ID_DICT_DATA_TYPE, :ID_KIND, :IS_ACTIVE
  do suspend;
end^

/* -1: another live attribute type has that name. A referenced type is deactivated
   instead of deleted (4). ID_KIND is kept only for data types 16 and 21. */
create procedure ATTRIBUTE_TYPE_INSERT_UPDATE (
  ID D_ID, NAME D_NAME, ID_DICT_DATA_TYPE D_ID, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID, ID_KIND D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFERENCED D_FLAG;
begin
  NEW_ID = ID;
  STATUS = 0;
  NAME = trim(NAME);
  if (ID_DICT_DATA_TYPE not in (16, 21)) then ID_KIND = null;
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (exists (select 1 from ATTRIBUTE_TYPE a where upper(a.NAME) = upper(:NAME) and a.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_ATTRIBUTE_TYPE;
    begin
      insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, :ID_DICT_DATA_TYPE, :ID_KIND, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  if (not exists (select 1 from ATTRIBUTE_TYPE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    if (ID between 1 and 300) then exit;
    execute procedure ATTRIBUTE_TYPE_IS_REFERENCED(:ID) returning_values :REFERENCED;
    if (REFERENCED = 1) then
    begin
      update ATTRIBUTE_TYPE set IS_ACTIVE = 0, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
      STATUS = 4;
      exit;
    end
    update ATTRIBUTE_TYPE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from ATTRIBUTE_TYPE a where upper(a.NAME) = upper(:NAME) and a.ID <> :ID
              and a.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update ATTRIBUTE_TYPE set NAME = :NAME, ID_DICT_DATA_TYPE = :ID_DICT_DATA_TYPE, ID_KIND = :ID_KIND,
    IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* -1: another live element type has that name; 4: deleted but referenced, deactivated. */
create procedure ELEMENT_TYPE_INSERT_UPDATE (
  ID D_ID, NAME D_NAME, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFERENCED D_FLAG;
begin
  NEW_ID = ID;
  STATUS = 0;
  NAME = trim(NAME);
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (exists (select 1 from ELEMENT_TYPE t where upper(t.NAME) = upper(:NAME) and t.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_ELEMENT_TYPE;
    begin
      insert into ELEMENT_TYPE (ID, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  if (not exists (select 1 from ELEMENT_TYPE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    if (ID between 1 and 300) then exit;
    execute procedure ELEMENT_TYPE_IS_REFERENCED(:ID) returning_values :REFERENCED;
    if (REFERENCED = 1) then
    begin
      update ELEMENT_TYPE set IS_ACTIVE = 0, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
      STATUS = 4;
      exit;
    end
    update ELEMENT_TYPE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from ELEMENT_TYPE t where upper(t.NAME) = upper(:NAME) and t.ID <> :ID
              and t.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update ELEMENT_TYPE set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* A placement. -1: the attribute type is already on the element type, or it is an
   element reference to the element type itself. A new placement goes last. */
create procedure ELEM_ATTR_TYPE_INSERT_UPDATE (
  ID D_ID, ID_ELEMENT_TYPE D_ID, ID_ATTRIBUTE_TYPE D_ID, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable NUMBER_ON_LIST integer;
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID = 0 and IS_DELETED = 1) then begin STATUS = 2; exit; end
  if (ID > 0 and not exists (select 1 from ELEM_ATTR_TYPE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    if (ID between 1 and 300) then exit;
    update ELEM_ATTR_TYPE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from ELEM_ATTR_TYPE p where p.ID_ELEMENT_TYPE = :ID_ELEMENT_TYPE
              and p.ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE and p.ID <> :ID and p.IS_DELETED = 0)
      or exists (select 1 from ATTRIBUTE_TYPE a where a.ID = :ID_ATTRIBUTE_TYPE and a.ID_DICT_DATA_TYPE = 21
                 and a.ID_KIND = :ID_ELEMENT_TYPE)) then
  begin
    STATUS = -1;
    exit;
  end
  if (not exists (select 1 from ELEMENT_TYPE where ID = :ID_ELEMENT_TYPE and IS_DELETED = 0)
      or not exists (select 1 from ATTRIBUTE_TYPE where ID = :ID_ATTRIBUTE_TYPE and IS_DELETED = 0)) then
    exit;
  if (ID = 0) then
  begin
    select coalesce(max(NUMBER_ON_LIST), 0) + 1 from ELEM_ATTR_TYPE
    where ID_ELEMENT_TYPE = :ID_ELEMENT_TYPE and IS_DELETED = 0 into :NUMBER_ON_LIST;
    NEW_ID = next value for GEN_ELEM_ATTR_TYPE;
    begin
      insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, IS_DELETED,
        CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_ELEMENT_TYPE, :ID_ATTRIBUTE_TYPE, :NUMBER_ON_LIST, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  update ELEM_ATTR_TYPE set ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE, EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* The position of a placement on its element type's list (list index + 1). */
create procedure ELEM_ATTR_TYPE_QUEUE_UPDATE (ID D_ID, NUMBER_ON_LIST integer)
as
begin
  update ELEM_ATTR_TYPE set NUMBER_ON_LIST = :NUMBER_ON_LIST where ID = :ID;
end^

set term ; ^

/* Built-in rows: author 1, the built-in user. Attribute type 13 holds an element's tare;
   3 and 4 (contractor address lines) and 6 (product code) head element names in lists. */
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (1, 'Contractor code', 17, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (2, 'Tax number', 17, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (3, 'Address', 17, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (4, 'Post code and town', 17, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (6, 'Product code', 17, 1);
insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (13, 'Tare', 12, 1);

insert into ELEMENT_TYPE (ID, NAME, ID_AUTHOR) values (1, 'Contractors', 1);
insert into ELEMENT_TYPE (ID, NAME, ID_AUTHOR) values (2, 'Products', 1);

insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) values (1, 1, 1, 1, 1);
insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) values (2, 1, 3, 2, 1);
insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) values (3, 1, 4, 3, 1);
insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) values (4, 1, 2, 4, 1);
insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) values (5, 2, 6, 1, 1);

commit;
